# The profile file store: a library, its tests and, with TIBO_FUZZ, its fuzz targets.
set(TIBO_PROFILE_DIR ${CMAKE_CURRENT_LIST_DIR})

add_library(tibo_profile STATIC
  ${TIBO_PROFILE_DIR}/core/profile_text.cpp
  ${TIBO_PROFILE_DIR}/core/profile_file.cpp
  ${TIBO_PROFILE_DIR}/core/profile_leftovers.cpp)
tibo_target(tibo_profile)
target_include_directories(tibo_profile PUBLIC ${TIBO_PROFILE_DIR}/..)

tibo_test(profile_text_test ${TIBO_PROFILE_DIR}/tests/profile_text_test.cpp)
target_link_libraries(profile_text_test PRIVATE tibo_profile)

tibo_test(profile_file_test ${TIBO_PROFILE_DIR}/tests/profile_file_test.cpp)
target_link_libraries(profile_file_test PRIVATE tibo_profile)

if(TIBO_FUZZ)
  tibo_fuzz_target(profile-fuzz ${TIBO_PROFILE_DIR}/fuzz/profile_fuzz.cpp tibo_profile)
  tibo_fuzz_target(profile-file-fuzz ${TIBO_PROFILE_DIR}/fuzz/profile_file_fuzz.cpp tibo_profile
                   Threads::Threads)
endif()
