# Writes the text file OUT for the Windows zip from IN with CR LF line ends, as
# Windows text files have them. With GROFF set, IN is a man page and is rendered
# as plain ASCII text first.
#
#   cmake -DIN=doc/quorvel.1 -DOUT=quorvel-manual.txt -DGROFF=/usr/bin/groff \
#     -P cmake/windows-text.cmake
if(GROFF)
  execute_process(COMMAND "${GROFF}" -man -Tascii -P-cbou "${IN}"
    OUTPUT_VARIABLE text ERROR_VARIABLE errors RESULT_VARIABLE status)
  if(NOT status EQUAL 0 OR NOT errors STREQUAL "")
    message(FATAL_ERROR "groff failed on ${IN}: ${errors}")
  endif()
else()
  file(READ "${IN}" text)
endif()
string(REPLACE "\r\n" "\n" text "${text}")
string(REPLACE "\n" "\r\n" text "${text}")
file(WRITE "${OUT}" "${text}")
