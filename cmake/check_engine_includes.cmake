# cmake -DSOURCE_ROOT=<src> -DFILES=<a;b> [-DSTAMP=<file>] -P check_engine_includes.cmake
#
# The engine runs on any line source and writes to any sink: no screen, no
# settings file, no file table and no file numbers reach it. The layer
# folders keep ui/ and config/ out of its include path, but the core layer it
# uses sees them all, so the headers each engine source reaches (through
# every project header it includes, at any depth) are checked here, and the
# build stops at the first one that is none of the engine's.
cmake_minimum_required(VERSION 3.20)
set(forbidden
    "^ui/" "^config/" "^templates/" "^attach/" "^postedit/" "^driver/"
    "^platform/file_table\\.h$" "^platform/window_kit\\.h$" "^platform/platform\\.h$"
    "^core/file_numbers\\.h$" "^core/run_context\\.h$")
foreach(source IN LISTS FILES)
  set(todo ${source})
  set(seen)
  while(todo)
    list(POP_FRONT todo file)
    file(STRINGS ${file} lines REGEX "^[ \t]*#[ \t]*include[ \t]*\"")
    foreach(line IN LISTS lines)
      string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*\"([^\"]*)\".*" "\\1" header "${line}")
      foreach(pattern IN LISTS forbidden)
        if(header MATCHES "${pattern}")
          message(FATAL_ERROR "${source} reaches ${header} (through ${file}): the engine "
                              "knows no screen, settings file, file table or file number")
        endif()
      endforeach()
      if(NOT header IN_LIST seen AND EXISTS ${SOURCE_ROOT}/${header})
        list(APPEND seen ${header})
        list(APPEND todo ${SOURCE_ROOT}/${header})
      endif()
    endforeach()
  endwhile()
endforeach()
if(STAMP)
  file(TOUCH ${STAMP})
endif()
