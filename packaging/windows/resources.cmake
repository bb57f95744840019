# The resources of both Windows programs (make windows): the icon scripts/build_windows.sh
# makes from the desktop icons, a version block from project() and the settings below, and
# the manifest. Included from the top-level CMakeLists.txt once the programs are defined.
set(ZANTOR_WINDOWS_ICON "" CACHE FILEPATH "The programs' icon, an .ico (build_windows.sh makes it)")
set(ZANTOR_COMPANY "the ZANTOR developers" CACHE STRING "Who makes the programs, as Windows shows it")
# The year of the last commit, so the same commit makes the same programs.
execute_process(COMMAND git log -1 --format=%cd --date=format:%Y
  WORKING_DIRECTORY ${PROJECT_SOURCE_DIR} OUTPUT_VARIABLE ZANTOR_COPYRIGHT_YEAR
  OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
if(NOT ZANTOR_COPYRIGHT_YEAR)
  string(TIMESTAMP ZANTOR_COPYRIGHT_YEAR "%Y" UTC)
endif()
set(ZANTOR_COPYRIGHT "Copyright ${ZANTOR_COPYRIGHT_YEAR} ${ZANTOR_COMPANY}, MIT licence" CACHE STRING
  "The programs' copyright line, as Windows shows it")
if(NOT ZANTOR_WINDOWS_ICON)
  message(FATAL_ERROR "ZANTOR_WINDOWS_ICON is not set: build the Windows programs with make windows")
endif()

enable_language(RC)
set(ZANTOR_RC_VERSION_DOTS ${PROJECT_VERSION_MAJOR}.${PROJECT_VERSION_MINOR}.${PROJECT_VERSION_PATCH}.0)
set(ZANTOR_RC_VERSION_COMMAS ${PROJECT_VERSION_MAJOR},${PROJECT_VERSION_MINOR},${PROJECT_VERSION_PATCH},0)
set(resources ${CMAKE_BINARY_DIR}/resources)
foreach(program zantor setup)
  if(NOT TARGET ${program})
    continue()
  endif()
  set(ZANTOR_RC_NAME ${program})
  set(ZANTOR_RC_FILE ${program}.exe)
  if(program STREQUAL "zantor")
    set(ZANTOR_RC_DESCRIPTION "ZANTOR, a small arcade game from the DOS days")
  else()
    set(ZANTOR_RC_DESCRIPTION "ZANTOR's installer, as on the PC of its day")
  endif()
  set(ZANTOR_RC_MANIFEST ${resources}/${program}.manifest)
  configure_file(${CMAKE_CURRENT_LIST_DIR}/zantor.manifest.in ${ZANTOR_RC_MANIFEST} @ONLY)
  configure_file(${CMAKE_CURRENT_LIST_DIR}/program.rc.in ${resources}/${program}.rc @ONLY)
  target_sources(${program} PRIVATE ${resources}/${program}.rc)
  set_property(SOURCE ${resources}/${program}.rc TARGET_DIRECTORY ${program} APPEND PROPERTY OBJECT_DEPENDS
    ${ZANTOR_RC_MANIFEST} ${ZANTOR_WINDOWS_ICON})
endforeach()
