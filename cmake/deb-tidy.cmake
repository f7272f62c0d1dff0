# Run by CPack in the staging tree of each package, before it is packed. The
# .deb gets what Debian asks of every package: the man page compressed, the
# licence as /usr/share/doc/quorvel/copyright and a changelog.gz. The other
# packages keep the tree that `cmake --install` writes.
if(NOT CPACK_GENERATOR STREQUAL "DEB")
  return()
endif()

set(doc "${CPACK_TEMPORARY_DIRECTORY}/usr/share/doc/quorvel")
set(man "${CPACK_TEMPORARY_DIRECTORY}/usr/share/man/man1/quorvel.1")
find_program(GZIP gzip REQUIRED)

function(gzip_in_place file)
  # -n: no name or time stamp in the header, so the bytes follow the content.
  execute_process(COMMAND "${GZIP}" -9nf "${file}" RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "gzip failed on ${file}")
  endif()
endfunction()

gzip_in_place("${man}")

# The machine-readable copyright file with the licence text of LICENSE, which it
# replaces: the MIT licence is "Expat" in Debian's names.
file(STRINGS "${doc}/LICENSE" lines)
set(copyright_line "")
set(text "")
foreach(line IN LISTS lines)
  if(line MATCHES "^Copyright \\(c\\) (.*)$")
    set(copyright_line "${CMAKE_MATCH_1}")
  elseif(copyright_line STREQUAL "")
    # The title and the blank line before the copyright line.
  elseif(line STREQUAL "")
    string(APPEND text " .\n")
  else()
    string(APPEND text " ${line}\n")
  endif()
endforeach()
string(REGEX REPLACE "^ \\.\n" "" text "${text}")
file(WRITE "${doc}/copyright"
"Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/
Upstream-Name: quorvel
Upstream-Contact: ${CPACK_PACKAGE_CONTACT}
Source: ${CPACK_PACKAGE_HOMEPAGE_URL}

Files: *
Copyright: ${copyright_line}
License: Expat
${text}")
file(REMOVE "${doc}/LICENSE")

string(TIMESTAMP date "%a, %d %b %Y %H:%M:%S +0000" UTC)
file(WRITE "${doc}/changelog"
"quorvel (${CPACK_PACKAGE_VERSION}) unstable; urgency=medium

  * Release ${CPACK_PACKAGE_VERSION}, packaged from the project's sources.

 -- ${CPACK_PACKAGE_CONTACT}  ${date}
")
gzip_in_place("${doc}/changelog")
