# cmake -DCMARK=<cmark-gfm> -DIN=<page.md> -DOUT=<page.html> -P MarkdownPage.cmake
#
# One page of the installed documentation as HTML: cmark-gfm (GitHub's tables) makes the
# body; links to other pages (.md) lead to their HTML; each heading gets the id GitHub
# gives it, so that links to a section (page.md#見出し) land on it; the page is wrapped in
# a document in UTF-8 titled by its first heading.
execute_process(COMMAND ${CMARK} --extension table --extension autolink ${IN}
    OUTPUT_VARIABLE body RESULT_VARIABLE status ERROR_VARIABLE errors)
if(NOT status EQUAL 0)
    message(FATAL_ERROR "cmark-gfm ${IN}: ${errors}")
endif()

# Links between pages: a relative "x.md" or "x.md#part" leads to "x.html".
string(REGEX REPLACE "href=\"([^\":#]*)\\.md([#\"])" "href=\"\\1.html\\2" body "${body}")

# Heading ids: the heading's text without its markup, lower case, its spaces as hyphens,
# punctuation (ASCII and the Japanese marks) left out. CMake's lists split at semicolons,
# so they stand in as a mark of their own meanwhile.
string(REPLACE ";" "@SEMICOLON@" body "${body}")
string(REGEX MATCHALL "<h[1-6]>[^\n]*</h[1-6]>" headings "${body}")
set(title "")
foreach(heading IN LISTS headings)
    string(REGEX REPLACE "^<h([1-6])>(.*)</h[1-6]>$" "\\1" level "${heading}")
    string(REGEX REPLACE "^<h[1-6]>(.*)</h[1-6]>$" "\\1" inner "${heading}")
    string(REGEX REPLACE "<[^>]*>" "" text "${inner}")
    if(title STREQUAL "")
        set(title "${text}")
    endif()
    string(TOLOWER "${text}" id)
    string(REGEX REPLACE "&[a-z]+@semicolon@|&#[0-9]+@semicolon@|@semicolon@" "" id "${id}")
    string(REGEX REPLACE "[]!\"#$%&'()*+,./:;<=>?@[\\^`{|}~]" "" id "${id}")
    foreach(mark "（" "）" "「" "」" "『" "』" "、" "。" "・" "：" "，" "？" "！" "／" "〜" "～")
        string(REPLACE "${mark}" "" id "${id}")
    endforeach()
    string(REPLACE " " "-" id "${id}")
    string(REPLACE "${heading}" "<h${level} id=\"${id}\">${inner}</h${level}>" body "${body}")
endforeach()
string(REPLACE "@SEMICOLON@" ";" body "${body}")
string(REPLACE "@SEMICOLON@" ";" title "${title}")

file(WRITE ${OUT} "<!DOCTYPE html>
<html lang=\"ja\">
<head>
<meta charset=\"utf-8\">
<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">
<title>${title}</title>
<style>
body { max-width: 60em; margin: 1em auto; padding: 0 1em; line-height: 1.6; font-family: sans-serif; }
img { max-width: 100%; }
table { border-collapse: collapse; }
th, td { border: 1px solid #999; padding: 0.2em 0.5em; }
code, pre { background: #f3f3f3; }
pre { padding: 0.5em; overflow-x: auto; }
</style>
</head>
<body>
${body}</body>
</html>
")
