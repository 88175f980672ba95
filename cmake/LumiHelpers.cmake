# Adds each listed folder that has a CMakeLists.txt, so parts of the tree can
# land one at a time without editing the parent.
function(lumi_add_subdirectories)
    foreach(dir IN LISTS ARGN)
        if(EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/${dir}/CMakeLists.txt)
            add_subdirectory(${dir})
        endif()
    endforeach()
endfunction()

# lumi_add_gtest(NAME SOURCES ... LIBS ...): one GoogleTest executable whose
# cases are registered with CTest under NAME.<Suite>.<Case>.
function(lumi_add_gtest name)
    cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
    add_executable(${name} ${ARG_SOURCES})
    target_link_libraries(${name} PRIVATE ${ARG_LIBS} GTest::gtest GTest::gtest_main)
    target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/tests)
    gtest_discover_tests(${name} TEST_PREFIX "${name}." DISCOVERY_TIMEOUT 60)
endfunction()

include(LumiEmbedArchive)
include(LumiEmbedIcon)
