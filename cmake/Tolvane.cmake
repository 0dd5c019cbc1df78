# tolvane_glob(VAR DIR): the C++ sources under DIR, re-globbed when files come or go.
function(tolvane_glob var dir)
    file(GLOB_RECURSE found CONFIGURE_DEPENDS ${dir}/*.cpp ${dir}/*.h)
    set(${var} ${found} PARENT_SCOPE)
endfunction()
