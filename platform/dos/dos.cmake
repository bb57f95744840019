# The DOS programs, built by scripts/build_dos.sh with the system's g++ in 16-bit mode, into
# build/dos/. Part of every build where the compiler can make 16-bit code, so that the tests
# in DOSBox find them; elsewhere the build goes on without them and those tests say so.
include(CheckCXXSourceCompiles)
set(CMAKE_REQUIRED_FLAGS "-m16 -ffreestanding -nostdlib -c")
check_cxx_source_compiles("#include <cstdint>\nstd::uint16_t f(std::uint16_t v) { return v; }"
  ZANTOR_CAN_BUILD_DOS)
unset(CMAKE_REQUIRED_FLAGS)

if(ZANTOR_CAN_BUILD_DOS AND NOT ZANTOR_SANITIZE)
  file(GLOB_RECURSE ZANTOR_DOS_INPUTS CONFIGURE_DEPENDS
    ${PROJECT_SOURCE_DIR}/game/*.cpp ${PROJECT_SOURCE_DIR}/game/*.h
    ${PROJECT_SOURCE_DIR}/game/sources.txt
    ${PROJECT_SOURCE_DIR}/setup/*.cpp ${PROJECT_SOURCE_DIR}/platform/dos/*
    ${PROJECT_SOURCE_DIR}/platform/include/*.h ${PROJECT_SOURCE_DIR}/platform/common/rng.cpp
    ${PROJECT_SOURCE_DIR}/platform/input/pc_keys.cpp ${PROJECT_SOURCE_DIR}/platform/input/pc_keys.h
    ${PROJECT_SOURCE_DIR}/tests/dos/*.cpp ${PROJECT_SOURCE_DIR}/tests/dos/*.h)
  set(ZANTOR_DOS_DIR ${CMAKE_BINARY_DIR}/dos)
  add_custom_command(
    OUTPUT ${ZANTOR_DOS_DIR}/ZANTOR.EXE ${ZANTOR_DOS_DIR}/SETUP.EXE
           ${ZANTOR_DOS_DIR}/probe/ZANTOR.EXE ${ZANTOR_DOS_DIR}/probe/CRTFILES.EXE
    COMMAND bash ${PROJECT_SOURCE_DIR}/scripts/build_dos.sh ${ZANTOR_DOS_DIR}
    DEPENDS ${ZANTOR_DOS_INPUTS} ${PROJECT_SOURCE_DIR}/scripts/build_dos.sh
    COMMENT "Building ZANTOR.EXE and SETUP.EXE for DOS"
    VERBATIM)
  add_custom_target(dos_programs ALL DEPENDS ${ZANTOR_DOS_DIR}/ZANTOR.EXE)
endif()
