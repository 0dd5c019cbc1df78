# The browser control: QtWebEngine (Chromium) through its widgets module.
find_package(Qt6 REQUIRED COMPONENTS WebEngineWidgets)
list(APPEND TOLVANE_PLATFORM_LIBS Qt6::WebEngineWidgets)
