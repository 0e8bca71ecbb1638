# The fault sweep's jobs and runner (tests/sweep/fault_sweep.h): quarn's commands and quarnbatch's
# interpreter in process on the simulator. Included by the sweep test and by the benchmarks, whose
# report counts its injections and false successes.
include(${CMAKE_SOURCE_DIR}/batch/core.cmake)
if(NOT TARGET quarn_faultsweep)
  add_library(quarn_faultsweep STATIC ${CMAKE_SOURCE_DIR}/tests/sweep/fault_sweep.cpp)
  target_include_directories(quarn_faultsweep PUBLIC ${CMAKE_SOURCE_DIR} ${CMAKE_SOURCE_DIR}/tests)
  target_link_libraries(quarn_faultsweep PUBLIC quarn_cli quarn_batch quarn_sim)
endif()
