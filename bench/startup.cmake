# The whole-process start-up is measured beside a bare ncurses program that
# draws one full screen (bench/peers/first_screen.cpp), built with the same
# compiler and flags and linked only with ncursesw. It is found next to
# bench_startup when the benchmark runs.
if(NOT TARGET PkgConfig::NCURSESW)
  find_package(PkgConfig REQUIRED)
  pkg_check_modules(NCURSESW REQUIRED IMPORTED_TARGET ncursesw)
endif()
add_executable(bench_first_screen_peer ${CMAKE_CURRENT_SOURCE_DIR}/peers/first_screen.cpp)
target_link_libraries(bench_first_screen_peer PRIVATE jcalc_warnings PkgConfig::NCURSESW)
add_dependencies(${bench_target} bench_first_screen_peer)

# The command-line forms are measured beside an iostream hello world built the
# same way (bench/peers/hello.cpp).
add_executable(bench_hello_peer ${CMAKE_CURRENT_SOURCE_DIR}/peers/hello.cpp)
target_link_libraries(bench_hello_peer PRIVATE jcalc_warnings)
add_dependencies(${bench_target} bench_hello_peer)
