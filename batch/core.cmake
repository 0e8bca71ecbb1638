# quarnbatch's Qt-free part: the command-file grammar, the result file, the captions, the device
# commands and the interpreter. Included by batch/ and by tests/batch/ (which builds it also
# when the Qt front ends are off).
if(NOT TARGET quarn_batch)
  add_library(quarn_batch STATIC
    ${CMAKE_SOURCE_DIR}/batch/command_file.cpp
    ${CMAKE_SOURCE_DIR}/batch/result_file.cpp
    ${CMAKE_SOURCE_DIR}/batch/captions.cpp
    ${CMAKE_SOURCE_DIR}/batch/device_commands.cpp
    ${CMAKE_SOURCE_DIR}/batch/interpreter.cpp)
  target_include_directories(quarn_batch PUBLIC ${CMAKE_SOURCE_DIR})
  target_link_libraries(quarn_batch PUBLIC quarncore)
endif()
