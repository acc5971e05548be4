# Makes a C++ header that holds a script file as a string, for a page that carries it inline:
#   cmake -DIN=page_script.js -DCONSTANTS=font_metrics.h -DNAME=kPageScript -DOUT=page_script.h
#         -P embed-script.cmake
# The file's opening comment lines stay out of the string. Each @kName@ in the script becomes
# the value of `constexpr double kName = VALUE;` in CONSTANTS, so both languages share one
# definition. A script holding '<', '>' or '&' fails: an XHTML writer escapes them and a browser
# reading the page as HTML does not undo that.
foreach(variable IN ITEMS IN CONSTANTS NAME OUT)
    if(NOT DEFINED ${variable})
        message(FATAL_ERROR "embed-script.cmake: -D${variable}=... is missing")
    endif()
endforeach()
file(READ ${IN} script)
string(REGEX REPLACE "^(//[^\n]*\n)+" "" script "${script}")
file(READ ${CONSTANTS} constants)
string(REGEX MATCHALL "@k[A-Za-z0-9]+@" placeholders "${script}")
list(REMOVE_DUPLICATES placeholders)
foreach(placeholder IN LISTS placeholders)
    string(REGEX REPLACE "^@(.*)@$" "\\1" constant "${placeholder}")
    if(NOT constants MATCHES "constexpr double ${constant} = ([-+0-9.eE]+);")
        message(FATAL_ERROR "${IN}: ${constant} is not defined in ${CONSTANTS}")
    endif()
    string(REPLACE "${placeholder}" "${CMAKE_MATCH_1}" script "${script}")
endforeach()
if(script MATCHES "[<>&]")
    string(REGEX MATCH "[^\n]*[<>&][^\n]*" line "${script}")
    message(FATAL_ERROR "${IN} holds '<', '>' or '&', which a page's XHTML escapes:\n${line}")
endif()
if(script MATCHES "\\)script\"")
    message(FATAL_ERROR "${IN} holds the string's end marker )script\"")
endif()
get_filename_component(source ${IN} NAME)
file(WRITE ${OUT}.part "// Made by the build from ${source} (tools/embed-script.cmake).
#pragma once

namespace ocroscript {

inline constexpr char ${NAME}[] = R\"script(${script})script\";

}  // namespace ocroscript
")
file(RENAME ${OUT}.part ${OUT})
