# cmake -DSOURCE_DIR=ROOT -P check_layering.cmake
# Fails, naming each offending line, when a library's sources include a folder it may not use,
# when a core folder includes SDL or a host's header, or when a build file compiles another
# folder's source by path. The table is the picture in docs/architecture.md, "Which folder may
# use which"; a folder is the longest one of the table that holds the file.
cmake_minimum_required(VERSION 3.20)

# "FOLDER=USES,USES...": what a folder's sources may include besides themselves.
set(rules
  "font="
  "platform=font"
  "render=platform"
  "drawdll=platform"
  "fileio="
  "sprite=render,platform,drawdll,fileio"
  "map=sprite,render,platform,fileio"
  "character=map,sprite,render,platform,fileio"
  "ui=platform"
  "app=character,map,sprite,render,platform,ui,fileio,drawdll"
  "cli=fileio"
  "content=map,sprite,fileio"
  "content/tiled=content,sprite,map,fileio"
  "hosts/memory=platform"
  "hosts/linux_ime=platform"
  "hosts/sdl=hosts/linux_ime,platform,font"
  "hosts/sdl/desktop=cli,content,fileio"
  "hosts/sdl/program=hosts/sdl,hosts/sdl/desktop,hosts/state,hosts/linux_ime,app,platform,fileio,cli,content,tools/user/mapc"
  "hosts/state=app,character,map,sprite,render,ui,platform,fileio"
  "hosts/web=hosts/state,app,platform,fileio"
  "hosts/windows=app,platform")
# The core builds on Windows against the system's own headers: never SDL, and outside the
# stand-in itself never the header its hosts implement.
set(core_folders font platform render drawdll fileio sprite map character ui app)

set(folders "")
foreach(rule IN LISTS rules)
  string(REPLACE "=" ";" parts "${rule}")
  list(GET parts 0 folder)
  list(LENGTH parts n)
  set(uses "")
  if(n GREATER 1)
    list(GET parts 1 uses)
    string(REPLACE "," ";" uses "${uses}")
  endif()
  list(APPEND folders ${folder})
  set(uses_${folder} ${folder} ${uses})
endforeach()

# The folder of the table that holds PATH (relative to the root), or "" when none does.
function(owner_of path out)
  set(best "")
  set(best_length 0)
  foreach(folder IN LISTS folders)
    string(FIND "${path}" "${folder}/" at)
    string(LENGTH "${folder}" length)
    if(at EQUAL 0 AND length GREATER best_length)
      set(best ${folder})
      set(best_length ${length})
    endif()
  endforeach()
  set(${out} "${best}" PARENT_SCOPE)
endfunction()

set(faults "")
file(GLOB_RECURSE sources RELATIVE ${SOURCE_DIR} ${SOURCE_DIR}/*.cpp ${SOURCE_DIR}/*.h)
list(FILTER sources EXCLUDE REGEX "^(build|tests|bench|fuzz|tools)/|/build/|^\\.")
foreach(source IN LISTS sources)
  owner_of("${source}" folder)
  if(folder STREQUAL "")
    continue()
  endif()
  file(STRINGS ${SOURCE_DIR}/${source} includes REGEX "^[ \t]*#[ \t]*include[ \t]*[\"<]")
  foreach(line IN LISTS includes)
    if(line MATCHES "^[ \t]*#[ \t]*include[ \t]*\"([^\"]+)\"")
      set(header ${CMAKE_MATCH_1})
      if(NOT header MATCHES "/")
        continue()  # beside the file itself
      endif()
      owner_of("${header}" used)
      if(used STREQUAL "")
        continue()  # not one of the table's folders
      endif()
      if(NOT used IN_LIST uses_${folder})
        list(APPEND faults "${source}: ${folder}/ may not use ${used}/ (${line})")
      endif()
      if(folder IN_LIST core_folders AND NOT folder STREQUAL "platform" AND header MATCHES "^platform/(host|state)\\.h$")
        list(APPEND faults "${source}: the core includes the hosts' ${header}")
      endif()
    elseif(folder IN_LIST core_folders AND line MATCHES "<SDL")
      list(APPEND faults "${source}: the core includes SDL (${line})")
    endif()
  endforeach()
endforeach()

# Build files name their own folder's sources; the Windows test list is the one exception,
# a list of the unit suites' own files cross-built as they are.
file(GLOB_RECURSE build_files RELATIVE ${SOURCE_DIR} ${SOURCE_DIR}/*CMakeLists.txt ${SOURCE_DIR}/cmake/*.cmake)
list(FILTER build_files EXCLUDE REGEX "^(build|\\.)|/build/|^tests/windows/")
foreach(build_file IN LISTS build_files)
  file(STRINGS ${SOURCE_DIR}/${build_file} lines REGEX "(CMAKE_SOURCE_DIR}|\\.\\./)[^ )]*\\.(cpp|c)([ )]|$)")
  foreach(line IN LISTS lines)
    list(APPEND faults "${build_file}: compiles another folder's source by path: ${line}")
  endforeach()
endforeach()

if(faults)
  list(JOIN faults "\n" text)
  message(FATAL_ERROR "The folder rules are broken:\n${text}")
endif()
list(LENGTH sources checked)
message(STATUS "${checked} sources follow the folder rules")
