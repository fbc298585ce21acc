# The game server's package contents (component "server", left out of a plain installation). They are
# gathered when the package is made, from server/ as `npm ci` left it: the modules are copied and pruned to
# the production ones, and the Node.js on the build machine goes with them, since their native module was
# built for it.
find_program(PW_NODE node)
find_program(PW_NPM npm)
if(NOT PW_NODE OR NOT PW_NPM OR NOT EXISTS ${PW_SOURCE_DIR}/server/package.json)
  return()
endif()
set(pw_server_lib lib/pathwalls-server)
install(CODE "
  set(dest \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${pw_server_lib}\")
  if(NOT EXISTS \"${PW_SOURCE_DIR}/server/node_modules\")
    message(FATAL_ERROR \"server/node_modules is missing: run npm ci in server/ first\")
  endif()
  file(REMOVE_RECURSE \"\${dest}\")
  file(MAKE_DIRECTORY \"\${dest}/bin\")
  file(COPY \"${PW_SOURCE_DIR}/server/src\" \"${PW_SOURCE_DIR}/server/package.json\"
            \"${PW_SOURCE_DIR}/server/package-lock.json\" \"${PW_SOURCE_DIR}/server/node_modules\"
       DESTINATION \"\${dest}\")
  file(COPY \"${PW_NODE}\" DESTINATION \"\${dest}/bin\" FOLLOW_SYMLINK_CHAIN)
  execute_process(COMMAND \"${PW_NPM}\" prune --omit=dev --offline --no-audit --no-fund --loglevel=error
                  WORKING_DIRECTORY \"\${dest}\" RESULT_VARIABLE pruned)
  if(NOT pruned EQUAL 0)
    message(FATAL_ERROR \"npm prune failed in \${dest}\")
  endif()
  # What the native module was built from; the module itself is build/Release/better_sqlite3.node.
  set(sqlite \"\${dest}/node_modules/better-sqlite3\")
  file(REMOVE_RECURSE \"\${sqlite}/deps\" \"\${sqlite}/src\" \"\${sqlite}/build/Release/obj\"
       \"\${sqlite}/build/Release/obj.target\" \"\${sqlite}/build/Release/.deps\")
  file(GLOB leftovers \"\${sqlite}/build/Release/*.a\" \"\${sqlite}/build/Release/test_extension.node\"
       \"\${sqlite}/build/*.mk\" \"\${sqlite}/build/Makefile\" \"\${sqlite}/build/config.gypi\")
  file(REMOVE \${leftovers} \"\${dest}/node_modules/.package-lock.json\")
  # The modules' own tooling files go. Scripts are never run by their #! line (the package runs its own node
  # on cli.js), but the line names that node, since no other is promised.
  file(GLOB_RECURSE tooling \"\${dest}/node_modules/*/.eslintrc*\" \"\${dest}/node_modules/*/.npmignore\"
       \"\${dest}/node_modules/*/.travis.yml\" \"\${dest}/node_modules/*/.editorconfig\")
  file(REMOVE \${tooling})
  file(GLOB_RECURSE scripts \"\${dest}/src/*.js\" \"\${dest}/node_modules/*.js\")
  foreach(script \${scripts})
    file(READ \"\${script}\" head LIMIT 2)
    if(head STREQUAL \"#!\")
      file(READ \"\${script}\" text)
      string(REGEX REPLACE \"^#![^\\n]*\" \"#!\${CMAKE_INSTALL_PREFIX}/${pw_server_lib}/bin/node\" text \"\${text}\")
      file(WRITE \"\${script}\" \"\${text}\")
    endif()
    file(CHMOD \"\${script}\" PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
  endforeach()
  file(GLOB_RECURSE modules \"\${dest}/node_modules/*.node\")
  foreach(binary \${modules} \"\${dest}/bin/node\")
    execute_process(COMMAND \"${CMAKE_STRIP}\" --strip-unneeded --remove-section=.comment \"\${binary}\"
                    RESULT_VARIABLE stripped)
    if(NOT stripped EQUAL 0)
      message(FATAL_ERROR \"cannot strip \${binary}\")
    endif()
  endforeach()
  file(CHMOD \${modules} PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
" COMPONENT server EXCLUDE_FROM_ALL)
install(PROGRAMS server/pathwalls-server.sh DESTINATION ${CMAKE_INSTALL_SBINDIR} RENAME pathwalls-server
        COMPONENT server EXCLUDE_FROM_ALL)
install(FILES server/pathwalls-server.service DESTINATION /lib/systemd/system COMPONENT server EXCLUDE_FROM_ALL)
install(FILES ${PW_SOURCE_DIR}/config/settings.json DESTINATION /etc/pathwalls-server COMPONENT server
        EXCLUDE_FROM_ALL)
install(FILES ${CMAKE_CURRENT_BINARY_DIR}/pathwalls-server.8.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man8
        COMPONENT server EXCLUDE_FROM_ALL)
install(FILES ${CMAKE_CURRENT_BINARY_DIR}/changelog.gz DESTINATION share/doc/pathwalls-server COMPONENT server
        EXCLUDE_FROM_ALL)
install(FILES server/copyright.in DESTINATION share/doc/pathwalls-server RENAME copyright COMPONENT server
        EXCLUDE_FROM_ALL)
install(FILES server/lintian-overrides DESTINATION share/lintian/overrides RENAME pathwalls-server
        COMPONENT server EXCLUDE_FROM_ALL)
if(EXISTS /usr/share/doc/nodejs/LICENSE)
  install(FILES /usr/share/doc/nodejs/LICENSE DESTINATION share/doc/pathwalls-server RENAME LICENSE.node
          COMPONENT server EXCLUDE_FROM_ALL)
endif()
