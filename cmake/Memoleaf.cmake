# Build conventions shared by every target: one place for flags, one helper per target kind.

add_library(memoleaf_options INTERFACE)
target_compile_features(memoleaf_options INTERFACE cxx_std_20)
target_compile_options(memoleaf_options INTERFACE -Wall -Wextra -Werror)
# GCC 12 reports -Wrestrict inside libstdc++'s own string code at -O2 (GCC bug 105329).
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
    target_compile_options(memoleaf_options INTERFACE -Wno-restrict)
endif()
target_include_directories(memoleaf_options INTERFACE ${PROJECT_SOURCE_DIR})
set(CMAKE_CXX_EXTENSIONS OFF)
set(CMAKE_POSITION_INDEPENDENT_CODE ON)

find_package(Threads REQUIRED)
target_link_libraries(memoleaf_options INTERFACE Threads::Threads)

if(MEMOLEAF_SANITIZE)
    add_compile_options(-fsanitize=${MEMOLEAF_SANITIZE} -fno-omit-frame-pointer -fno-sanitize-recover=all)
    add_link_options(-fsanitize=${MEMOLEAF_SANITIZE})
    # The sanitizers' instrumentation makes GCC's flow analysis report uninitialized members
    # inside libstdc++ (std::function in std::regex) that are not.
    if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
        add_compile_options(-Wno-maybe-uninitialized)
    endif()
endif()

# Thread checks: the window table insists on its lock, and the operations that change notes and
# settings on the window thread; a broken rule ends the program at once with its name. On in debug
# and sanitizer builds; a build without them has no trace of them.
if(CMAKE_BUILD_TYPE STREQUAL "Debug" OR MEMOLEAF_SANITIZE)
    set(memoleaf_thread_checks_default ON)
else()
    set(memoleaf_thread_checks_default OFF)
endif()
option(MEMOLEAF_THREAD_CHECKS "Check the rules of threads and locks as the program runs"
       ${memoleaf_thread_checks_default})
if(MEMOLEAF_THREAD_CHECKS)
    target_compile_definitions(memoleaf_options INTERFACE MEMOLEAF_THREAD_CHECKS=1)
endif()

# The fuzz build instruments every library for coverage, so that the fuzzers steer by the code
# they test, not only by their own entry points.
if(MEMOLEAF_FUZZ)
    add_compile_options(-fsanitize=fuzzer-no-link,address,undefined -fno-omit-frame-pointer)
    add_link_options(-fsanitize=address,undefined)
endif()

# Everything the ThreadSanitizer run needs, so that it need not build the whole tree.
add_custom_target(memoleaf_threads_tests)

# memoleaf_library(name SOURCES ... [LIBS ...] [PRIVATE_LIBS ...])
function(memoleaf_library name)
    cmake_parse_arguments(ARG "" "" "SOURCES;LIBS;PRIVATE_LIBS" ${ARGN})
    add_library(${name} STATIC ${ARG_SOURCES})
    target_link_libraries(${name} PUBLIC memoleaf_options ${ARG_LIBS} PRIVATE ${ARG_PRIVATE_LIBS})
endfunction()

# memoleaf_program(name SOURCES ... [LIBS ...]): a shipped executable in the program directory.
function(memoleaf_program name)
    cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
    add_executable(${name} ${ARG_SOURCES})
    target_link_libraries(${name} PRIVATE memoleaf_options ${ARG_LIBS})
    set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${MEMOLEAF_PROGRAM_DIR})
endfunction()

# memoleaf_test(name SOURCES ... [LIBS ...] [DISPLAY] [THREADS] [TIMEOUT s] [ENVIRONMENT k=v ...])
# In-process tests run on Qt's offscreen platform; DISPLAY tests get a private Xvfb and window
# manager; THREADS marks the cross-thread tests that the ThreadSanitizer build runs.
function(memoleaf_test name)
    cmake_parse_arguments(ARG "DISPLAY;THREADS;NO_MAIN" "TIMEOUT" "SOURCES;LIBS;ENVIRONMENT;DEPENDS" ${ARGN})
    add_executable(${name} ${ARG_SOURCES})
    if(ARG_NO_MAIN)
        target_link_libraries(${name} PRIVATE memoleaf_options GTest::gtest GTest::gmock ${ARG_LIBS})
    else()
        target_link_libraries(${name} PRIVATE memoleaf_options GTest::gtest GTest::gmock GTest::gtest_main
                              ${ARG_LIBS})
    endif()
    # The window core's test hooks (platform/win/TestHooks.h); only what a test calls is linked.
    target_link_libraries(${name} PRIVATE platform_win_test_hooks)
    if(ARG_DEPENDS)
        add_dependencies(${name} ${ARG_DEPENDS})
    endif()
    if(ARG_DISPLAY)
        add_test(NAME ${name} COMMAND ${PROJECT_SOURCE_DIR}/tests/support/with-xvfb $<TARGET_FILE:${name}>)
        set(labels display)
    else()
        add_test(NAME ${name} COMMAND ${name})
        set(labels unit)
    endif()
    if(ARG_THREADS)
        list(APPEND labels threads)
        add_dependencies(memoleaf_threads_tests ${name})
    endif()
    if(NOT ARG_TIMEOUT)
        set(ARG_TIMEOUT 180)
    endif()
    set(env
        QT_QPA_PLATFORM=offscreen
        MEMOLEAF_PROGRAM_DIR=${MEMOLEAF_PROGRAM_DIR}
        MEMOLEAF_SOURCE_DIR=${PROJECT_SOURCE_DIR}
        MEMOLEAF_ARTIFACT_DIR=${CMAKE_BINARY_DIR}/artifacts
        LSAN_OPTIONS=suppressions=${PROJECT_SOURCE_DIR}/tests/support/lsan-system.supp
        ${ARG_ENVIRONMENT})
    if(ARG_DISPLAY)
        list(REMOVE_ITEM env QT_QPA_PLATFORM=offscreen)
        list(APPEND env QT_QPA_PLATFORM=xcb)
    endif()
    set_tests_properties(${name} PROPERTIES TIMEOUT ${ARG_TIMEOUT} LABELS "${labels}" ENVIRONMENT "${env}")
endfunction()

# memoleaf_fuzzer(name SOURCES ... LIBS ... CORPUS dir): the fuzz entry point is always built into a
# regression test that replays every file of the kept corpus; with MEMOLEAF_FUZZ it is also built
# as a libFuzzer binary.
function(memoleaf_fuzzer name)
    cmake_parse_arguments(ARG "" "CORPUS" "SOURCES;LIBS" ${ARGN})
    add_executable(${name}_regression ${ARG_SOURCES} ${PROJECT_SOURCE_DIR}/tests/support/FuzzReplay.cpp)
    target_link_libraries(${name}_regression PRIVATE memoleaf_options ${ARG_LIBS})
    add_test(NAME ${name}_regression COMMAND ${name}_regression ${ARG_CORPUS})
    set_tests_properties(${name}_regression PROPERTIES TIMEOUT 300 LABELS "unit;fuzz" ENVIRONMENT
        "QT_QPA_PLATFORM=offscreen;LSAN_OPTIONS=suppressions=${PROJECT_SOURCE_DIR}/tests/support/lsan-system.supp")
    if(MEMOLEAF_FUZZ)
        add_executable(${name} ${ARG_SOURCES})
        target_compile_options(${name} PRIVATE -fsanitize=fuzzer,address,undefined)
        target_link_options(${name} PRIVATE -fsanitize=fuzzer,address,undefined)
        target_link_libraries(${name} PRIVATE memoleaf_options ${ARG_LIBS})
    endif()
endfunction()

# memoleaf_benchmark(name SOURCES ... LIBS ...): built, never run as a test.
function(memoleaf_benchmark name)
    cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
    if(NOT MEMOLEAF_BENCH)
        return()
    endif()
    find_package(benchmark REQUIRED)
    add_executable(${name} ${ARG_SOURCES})
    target_link_libraries(${name} PRIVATE memoleaf_options benchmark::benchmark ${ARG_LIBS})
endfunction()
