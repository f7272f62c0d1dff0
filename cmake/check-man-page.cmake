# Fails when groff reports anything about the man page PAGE: every warning is
# on, and a clean page renders in silence.
#
#   cmake -DGROFF=/usr/bin/groff -DPAGE=build/doc/quorvel.1 \
#     -P cmake/check-man-page.cmake
execute_process(COMMAND "${GROFF}" -man -Tutf8 -ww -z "${PAGE}"
  OUTPUT_VARIABLE out ERROR_VARIABLE err RESULT_VARIABLE status)
if(NOT status EQUAL 0 OR NOT out STREQUAL "" OR NOT err STREQUAL "")
  message(FATAL_ERROR "groff on ${PAGE} (status ${status}):\n${out}${err}")
endif()
