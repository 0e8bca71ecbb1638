# quarnbatch's Qt-free part: the command-file grammar and its reader, the result file, the
# captions, the served folder and its lock, the file and device commands and the interpreter.
# Included by batch/ and by tests/batch/ (which builds it also when the Qt front ends are off).
if(NOT TARGET quarn_batch)
  add_library(quarn_batch STATIC
    ${CMAKE_SOURCE_DIR}/batch/command_file.cpp
    ${CMAKE_SOURCE_DIR}/batch/command_file_reader.cpp
    ${CMAKE_SOURCE_DIR}/batch/shown_text.cpp
    ${CMAKE_SOURCE_DIR}/batch/served_folder.cpp
    ${CMAKE_SOURCE_DIR}/batch/folder_lock.cpp
    ${CMAKE_SOURCE_DIR}/batch/file_commands.cpp
    ${CMAKE_SOURCE_DIR}/batch/result_file.cpp
    ${CMAKE_SOURCE_DIR}/batch/captions.cpp
    ${CMAKE_SOURCE_DIR}/batch/device_commands.cpp
    ${CMAKE_SOURCE_DIR}/batch/interpreter.cpp)
  quarn_include_view(quarn_batch batch)
  target_link_libraries(quarn_batch PUBLIC quarncore)
endif()
