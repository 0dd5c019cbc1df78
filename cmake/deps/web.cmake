# The browser control: QtWebEngine (Chromium) through its widgets module, linked only into the
# web host process (src/webhost), never into the program itself.
find_package(Qt6 REQUIRED COMPONENTS WebEngineWidgets)
