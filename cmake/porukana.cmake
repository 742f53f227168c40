# The standard headers that most of the program's files include, precompiled once per tree: parsing them was
# a third of a logic file's compile time. Every logic library reuses the header of one small anchor; the window
# library precompiles them with the toolkit's widgets.
set(PORUKANA_STD_HEADERS <algorithm> <array> <cmath> <cstdint> <filesystem> <functional> <map> <memory> <optional>
  <span> <stdexcept> <string> <string_view> <system_error> <vector>)
set(PORUKANA_QT_HEADERS <QAction> <QApplication> <QCheckBox> <QCloseEvent> <QComboBox> <QDialog> <QEvent>
  <QGridLayout> <QGroupBox> <QHBoxLayout> <QHeaderView> <QKeyEvent> <QLabel> <QLineEdit> <QMdiArea> <QMenu>
  <QMenuBar> <QMouseEvent> <QPainter> <QPointer> <QPushButton> <QScrollBar> <QTableWidget> <QTimer> <QVBoxLayout>
  <QWidget>)
function(porukana_std_pch_anchor)
  file(CONFIGURE OUTPUT ${CMAKE_BINARY_DIR}/pch_anchor.cpp CONTENT "// Builds the precompiled standard headers.\n")
  add_library(porukana_std_pch OBJECT ${CMAKE_BINARY_DIR}/pch_anchor.cpp)
  target_precompile_headers(porukana_std_pch PRIVATE ${PORUKANA_STD_HEADERS})
endfunction()

# porukana_library_unity(TARGET): with PORUKANA_LIBRARY_UNITY_BATCH above 0, TARGET's sources are compiled that many
# to a unit: each file's headers and each inline function the files share are then parsed and compiled once a unit
# instead of once a file, which in the sanitized tree was most of the program's compile time. A source whose own
# file-local names meet another's in one unit is listed in PORUKANA_UNITY_ALONE and compiled alone.
function(porukana_library_unity target)
  if(PORUKANA_LIBRARY_UNITY_BATCH GREATER 0)
    set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE ${PORUKANA_LIBRARY_UNITY_BATCH})
    get_target_property(sources ${target} SOURCES)
    foreach(source IN LISTS sources)
      if(NOT source MATCHES "\\.cpp$")
        continue()
      endif()
      file(RELATIVE_PATH relative ${CMAKE_SOURCE_DIR}/src ${source})
      # A file that turns a warning off for its own code does so below its first line, where a header that an
      # earlier file of the unit included has already been compiled with the warning on.
      file(STRINGS ${source} pragmas REGEX "^#pragma GCC diagnostic")
      if(relative IN_LIST PORUKANA_UNITY_ALONE OR pragmas)
        set_source_files_properties(${source} PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
      endif()
    endforeach()
  endif()
endfunction()

# porukana_logic_library(NAME LINKS deps...): the plain C++ of src/NAME (no *_form files).
function(porukana_logic_library name)
  cmake_parse_arguments(ARG "" "" "LINKS" ${ARGN})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/src/${name}/*.cpp)
  list(FILTER sources EXCLUDE REGEX "_form\\.cpp$")
  list(FILTER sources EXCLUDE REGEX "/src/platform/qt/")
  if(sources)
    add_library(porukana_${name} STATIC ${sources})
    target_include_directories(porukana_${name} PUBLIC ${CMAKE_SOURCE_DIR}/src)
    target_link_libraries(porukana_${name} PUBLIC ${ARG_LINKS})
    target_precompile_headers(porukana_${name} REUSE_FROM porukana_std_pch)
    porukana_library_unity(porukana_${name})
  else()
    add_library(porukana_${name} INTERFACE)
    target_include_directories(porukana_${name} INTERFACE ${CMAKE_SOURCE_DIR}/src)
    target_link_libraries(porukana_${name} INTERFACE ${ARG_LINKS})
  endif()
endfunction()

# porukana_test_folder(NAME): tests/NAME/*_test.cpp become NAME_tests (logic only) and
# tests/NAME/*_form_test.cpp become NAME_form_tests (windows, run offscreen).
function(porukana_test_folder name)
  file(GLOB logic CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${name}/*_test.cpp)
  file(GLOB forms CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${name}/*_form_test.cpp)
  file(GLOB kills CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${name}/*_kill_test.cpp)
  file(GLOB drivers CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${name}/*_kill_driver.cpp)
  if(forms)
    list(REMOVE_ITEM logic ${forms})
  endif()
  if(kills)
    list(REMOVE_ITEM logic ${kills})
  endif()
  if(logic)
    add_executable(${name}_tests ${logic})
    porukana_test_program(${name}_tests)
    if(TARGET porukana_${name})
      target_precompile_headers(${name}_tests REUSE_FROM porukana_test_pch)
      target_link_libraries(${name}_tests PRIVATE porukana_test_support porukana_${name} GTest::gtest_main)
    else()
      # Linked with the window library, the program is compiled with the toolkit's flags (position-independent
      # code among them): the window tests' header is the one made with them.
      target_precompile_headers(${name}_tests REUSE_FROM porukana_form_test_pch)
      target_link_libraries(${name}_tests PRIVATE porukana_test_support porukana_ui GTest::gtest_main)
    endif()
    porukana_test_suites(${name}_tests)
  endif()
  if(forms)
    add_executable(${name}_form_tests ${forms})
    porukana_test_program(${name}_form_tests)
    target_precompile_headers(${name}_form_tests REUSE_FROM porukana_form_test_pch)
    # A window test may declare a small receiver of signals or invoked methods of its own.
    set_target_properties(${name}_form_tests PROPERTIES AUTOMOC ON)
    target_link_libraries(${name}_form_tests PRIVATE porukana_test_support porukana_qt_test_main porukana_ui
      GTest::gtest)
    porukana_test_suites(${name}_form_tests LABELS window)
    add_dependencies(window_tests ${name}_form_tests)
  endif()
  # Kill tests: tests/NAME/*_kill_test.cpp become NAME_kill_tests, which run the driver programs
  # tests/NAME/*_kill_driver.cpp (one main() each) under the fault library, stopped at each change of a file.
  foreach(driver IN LISTS drivers)
    get_filename_component(driver_name ${driver} NAME_WE)
    add_executable(${driver_name} ${driver})
    porukana_kill_only_on_demand(${driver_name})
    target_compile_options(${driver_name} PRIVATE ${porukana_test_code_flags})
    if(TARGET porukana_${name})
      target_link_libraries(${driver_name} PRIVATE porukana_test_support porukana_${name})
    else()
      target_link_libraries(${driver_name} PRIVATE porukana_test_support porukana_ui)
    endif()
    string(TOUPPER ${driver_name} driver_macro)
    list(APPEND driver_definitions "PORUKANA_${driver_macro}=\"$<TARGET_FILE:${driver_name}>\"")
  endforeach()
  if(kills)
    add_executable(${name}_kill_tests ${kills})
    porukana_kill_only_on_demand(${name}_kill_tests)
    porukana_test_program(${name}_kill_tests)
    if(TARGET porukana_${name})
      target_precompile_headers(${name}_kill_tests REUSE_FROM porukana_test_pch)
      target_link_libraries(${name}_kill_tests PRIVATE porukana_test_support porukana_${name} GTest::gtest_main)
    else()
      target_precompile_headers(${name}_kill_tests REUSE_FROM porukana_form_test_pch)
      target_link_libraries(${name}_kill_tests PRIVATE porukana_test_support porukana_ui GTest::gtest_main)
    endif()
    target_compile_definitions(${name}_kill_tests PRIVATE ${driver_definitions})
    foreach(driver IN LISTS drivers)
      get_filename_component(driver_name ${driver} NAME_WE)
      add_dependencies(${name}_kill_tests ${driver_name})
    endforeach()
    porukana_test_suites(${name}_kill_tests LABELS kill)
    add_dependencies(kill_tests ${name}_kill_tests)
  endif()
endfunction()

# porukana_kill_only_on_demand(TARGET): the kill tests and their drivers run in the optimised tree alone (their
# thousands of driver runs belong there), so the sanitized tree builds them only when asked by name or through the
# kill_tests target: building them there too cost a minute and a half of processor time in every CI run.
function(porukana_kill_only_on_demand target)
  if(PORUKANA_SANITIZE)
    set_target_properties(${target} PROPERTIES EXCLUDE_FROM_ALL ON)
  endif()
endfunction()

# porukana_test_program(TARGET): what every test program shares: the test code's own flags, and its test files
# compiled several to a unit (each file keeps its helpers and using-directives in a namespace named after the
# file, so that they cannot meet), which parses GoogleTest, the toolkit and the headers under test once a unit.
function(porukana_test_program target)
  target_compile_options(${target} PRIVATE ${porukana_test_code_flags})
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    # GCC takes a file included into a unit for a header and warns of a test class whose fixture sits in that
    # file's anonymous namespace; within one unit that is what the namespace is for.
    target_compile_options(${target} PRIVATE -Wno-subobject-linkage)
  endif()
  set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE ${PORUKANA_TEST_UNITY_BATCH})
endfunction()

# porukana_test_suites(TARGET [LABELS label]): one CTest test per GoogleTest suite of TARGET, named after the
# suite and found by listing the program once it links (cmake/test_suites.cmake).
function(porukana_test_suites target)
  cmake_parse_arguments(ARG "" "LABELS" "" ${ARGN})
  set(suites_file "${CMAKE_CURRENT_BINARY_DIR}/${target}_suites.cmake")
  set(environment "LSAN_OPTIONS=suppressions=${CMAKE_SOURCE_DIR}/tests/lsan.supp$<SEMICOLON>QT_QPA_PLATFORM=offscreen")
  add_custom_command(TARGET ${target} POST_BUILD
    COMMAND ${CMAKE_COMMAND} -D PROGRAM=$<TARGET_FILE:${target}> -D OUTPUT=${suites_file}
      -D WORKING_DIRECTORY=${CMAKE_CURRENT_BINARY_DIR} -D LABELS=${ARG_LABELS} -D ENVIRONMENT=${environment}
      -P ${CMAKE_SOURCE_DIR}/cmake/test_suites.cmake
    BYPRODUCTS ${suites_file}
    VERBATIM)
  # A program not built in this tree (the optimised tree builds only the window tests) shows as one failing
  # test named after it, unless a label leaves it out.
  set(include_file "${CMAKE_CURRENT_BINARY_DIR}/${target}_include.cmake")
  # The stand-in keeps the program's label, so that a run which leaves that label out leaves it out too.
  set(not_built_labels "")
  if(ARG_LABELS)
    set(not_built_labels "\n  set_tests_properties(${target}_NOT_BUILT PROPERTIES LABELS ${ARG_LABELS})")
  endif()
  file(WRITE ${include_file}
    "if(EXISTS \"${suites_file}\")\n  include(\"${suites_file}\")\nelse()\n  add_test(${target}_NOT_BUILT ${target}_NOT_BUILT)${not_built_labels}\nendif()\n")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${include_file})
endfunction()
