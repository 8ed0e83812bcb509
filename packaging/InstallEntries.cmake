# Runs at install time, after the program is in place: the link that starts the Brenlox edition, and one
# desktop entry per edition. The edition comes from the name the program is started under, so each entry's
# Exec names its own file by full path (the prefix given to `cmake --install` counts, DESTDIR does not).
# Set by the install rule: Q4726_SOURCE_DIR, Q4726_BINDIR, Q4726_DATADIR.

function(q4726_full_path out dir)
    if(IS_ABSOLUTE "${dir}")
        set(${out} "${dir}" PARENT_SCOPE)
    else()
        set(${out} "${CMAKE_INSTALL_PREFIX}/${dir}" PARENT_SCOPE)
    endif()
endfunction()

# A desktop entry's Exec value for one program path: quoted, so that spaces stay in the path, with the
# quoting's and the key file's own escapes.
function(q4726_exec_value out path)
    set(value "${path}")
    foreach(special "\\" "\"" "`" "$")
        string(REPLACE "${special}" "\\${special}" value "${value}")
    endforeach()
    set(value "\"${value}\"")
    string(REPLACE "%" "%%" value "${value}")
    string(REPLACE "\\" "\\\\" value "${value}")
    set(${out} "${value}" PARENT_SCOPE)
endfunction()

q4726_full_path(_bindir "${Q4726_BINDIR}")
q4726_full_path(_datadir "${Q4726_DATADIR}")
set(_stage "$ENV{DESTDIR}")

set(_link "${_bindir}/NUV-QZ")
message(STATUS "Installing: ${_stage}${_link}")
file(CREATE_LINK NUV-QMH "${_stage}${_link}" SYMBOLIC)
list(APPEND CMAKE_INSTALL_MANIFEST_FILES "${_link}")

foreach(_edition "Dalvor;NUV-QMH" "Brenlox;NUV-QZ")
    list(GET _edition 0 Q4726_EDITION)
    list(GET _edition 1 _program)
    string(TOLOWER "${Q4726_EDITION}" _id)
    set(_entry "${_datadir}/applications/q4726-${_id}.desktop")
    q4726_exec_value(Q4726_DESKTOP_EXEC "${_bindir}/${_program}")
    string(REPLACE "\\" "\\\\" Q4726_DESKTOP_TRYEXEC "${_bindir}/${_program}")
    message(STATUS "Installing: ${_stage}${_entry}")
    configure_file("${Q4726_SOURCE_DIR}/packaging/q4726.desktop.in" "${_stage}${_entry}" @ONLY)
    list(APPEND CMAKE_INSTALL_MANIFEST_FILES "${_entry}")
endforeach()
