# Generates platform/TextId.h from the built-in English text table into the
# build tree and adds it to `target`, whose dependents then find it on their
# include path and wait for it.
find_package(Python3 REQUIRED COMPONENTS Interpreter)

function(rce_add_text_ids target)
  set(platform_dir ${CMAKE_CURRENT_FUNCTION_LIST_DIR})
  set(generator ${platform_dir}/../../scripts/gen_text_ids.py)
  set(include_dir ${CMAKE_CURRENT_BINARY_DIR}/generated)
  set(header ${include_dir}/platform/TextId.h)
  add_custom_command(
    OUTPUT ${header}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${include_dir}/platform
    COMMAND Python3::Interpreter ${generator} ${platform_dir}/BuiltinTexts.cpp
            ${platform_dir}/TextId.h.in ${header}
    DEPENDS ${generator} ${platform_dir}/BuiltinTexts.cpp ${platform_dir}/TextId.h.in
    COMMENT "Generating platform/TextId.h from the built-in texts"
    VERBATIM)
  target_sources(${target} PRIVATE ${header})
  target_include_directories(${target} PUBLIC ${include_dir})
endfunction()
