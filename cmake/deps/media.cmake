# Media: the media player (Qt Multimedia on GStreamer, with its screen), the feed reader's
# XML (QtXml is not needed: QXmlStreamReader is in QtCore). The VLC plug-in's libvlc is
# loaded at run time with dlopen and is not linked.
find_package(Qt6 REQUIRED COMPONENTS Multimedia MultimediaWidgets)
list(APPEND TOLVANE_PLATFORM_LIBS Qt6::Multimedia Qt6::MultimediaWidgets)
