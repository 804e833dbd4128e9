# Sampling is compared with muparserx (Debian: libmuparserx-dev) filling the same
# 101 points. Its headers are system headers so that our warning flags do not
# apply to them.
find_package(muparserx CONFIG REQUIRED)
target_include_directories(${bench_target} SYSTEM PRIVATE ${muparserx_INCLUDE_DIRS})
target_link_libraries(${bench_target} PRIVATE ${muparserx_LIBRARIES})
