# Media: the media player (Qt Multimedia on GStreamer, with its screen), the feed reader's
# XML (QtXml is not needed: QXmlStreamReader is in QtCore). The VLC plug-in's libvlc is
# loaded at run time with dlopen and is not linked.
find_package(Qt6 REQUIRED COMPONENTS Multimedia MultimediaWidgets)
list(APPEND TOLVANE_PLATFORM_LIBS Qt6::Multimedia Qt6::MultimediaWidgets)

# The clock tower window's addresses: seven radio streams, thirteen pages opened in the
# browser, the news feed (title and address) and its two presets. Real public defaults; tests
# and demos set their own (-DTOLVANE_STREAM_LBC=http://127.0.0.1:...).
set(TOLVANE_MEDIA_ADDRESSES
    STREAM_LBC "http://media-ice.musicradio.com/LBCLondonMP3Low" "LBC London stream (MP3, low bit rate)"
    STREAM_HEART "http://media-ice.musicradio.com/HeartUKMP3" "Heart UK stream (MP3)"
    STREAM_CAPITAL "http://media-ice.musicradio.com/CapitalUKMP3" "Capital UK stream (MP3)"
    STREAM_LONDONFM "http://uk2.internet-radio.com:8024/" "London FM stream server (host and port)"
    STREAM_TALKRADIO "https://radio.talkradio.co.uk/stream" "Talk Radio stream"
    STREAM_CLASSICFM "http://media-ice.musicradio.com/ClassicFMMP3" "Classic FM stream (MP3)"
    STREAM_JAZZ247 "http://tunein.com/radio/Jazz-247-s234553/" "Jazz 247 on a radio directory"
    LINK_SKYNEWS "https://www.youtube.com/@SkyNews/live" "SKY NEWS live page"
    LINK_NEWS18 "https://www.news18.com/" "NEWS18 home page"
    LINK_GBNEWS "https://www.youtube.com/@GBNewsOnline/live" "GB NEWS live page"
    LINK_TALKTV "https://www.youtube.com/@TalkTV/live" "TALK TV live page"
    LINK_NASATV "https://www.youtube.com/@NASA/live" "NASA TV live page"
    LINK_ABCNEWS "https://www.youtube.com/@ABCNews/live" "ABC NEWS live page"
    LINK_90S "https://www.youtube.com/results?search_query=90s+hits+playlist" "90s music playlist page"
    LINK_POPHITS "https://www.youtube.com/results?search_query=pop+hits+music+video" "POP HITS music video page"
    LINK_ABC7 "https://www.youtube.com/@abc7/live" "ABC7 live page"
    LINK_FOXNEWS "https://www.youtube.com/@FoxNews/live" "FOX NEWS 247 live page"
    LINK_HOUSE "https://www.youtube.com/results?search_query=house+music+playlist" "HOUSE music playlist page"
    LINK_BEHINDSCENES "https://www.youtube.com/results?search_query=clock+tower+behind+the+scenes" "Behind the scenes video page"
    LINK_TALKSHOW "https://player.vimeo.com/video/76979871?autoplay=1&muted=0" "Talk-radio programme embedded player page (autoplay, sound on)"
    FEED_TITLE "BBC News" "News ticker feed title"
    FEED_URL "https://feeds.bbci.co.uk/news/rss.xml" "News ticker feed address"
    FEED_PRESET1 "https://feeds.bbci.co.uk/news/world/rss.xml" "First news feed preset"
    FEED_PRESET2 "https://feeds.bbci.co.uk/news/technology/rss.xml" "Second news feed preset")
list(LENGTH TOLVANE_MEDIA_ADDRESSES _n)
math(EXPR _last "${_n} - 1")
foreach(_i RANGE 0 ${_last} 3)
    math(EXPR _v "${_i} + 1")
    math(EXPR _d "${_i} + 2")
    list(GET TOLVANE_MEDIA_ADDRESSES ${_i} _key)
    list(GET TOLVANE_MEDIA_ADDRESSES ${_v} _value)
    list(GET TOLVANE_MEDIA_ADDRESSES ${_d} _doc)
    set(TOLVANE_${_key} "${_value}" CACHE STRING "${_doc}")
    add_compile_definitions("TOLVANE_${_key}=\"${TOLVANE_${_key}}\"")
endforeach()
