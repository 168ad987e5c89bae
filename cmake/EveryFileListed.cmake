# fb207_every_file_listed(<prefix> <list file>): stops the configure when a <prefix>*.cpp of
# the current source folder has no target of its name, so that a new benchmark or fuzz
# target is not left out of the build without a word.
function(fb207_every_file_listed prefix list_file)
    file(GLOB sources RELATIVE ${CMAKE_CURRENT_SOURCE_DIR} CONFIGURE_DEPENDS
        ${CMAKE_CURRENT_SOURCE_DIR}/${prefix}*.cpp)
    foreach(source IN LISTS sources)
        get_filename_component(name ${source} NAME_WE)
        if(NOT TARGET ${name})
            message(FATAL_ERROR "${source} has no line of its own in ${list_file}")
        endif()
    endforeach()
endfunction()
