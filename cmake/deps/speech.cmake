# The speaking clock's voice: Qt's text to speech (the flite engine is a plug-in of it,
# installed by the package list of this area).
find_package(Qt6 REQUIRED COMPONENTS TextToSpeech)
list(APPEND TOLVANE_PLATFORM_LIBS Qt6::TextToSpeech)
