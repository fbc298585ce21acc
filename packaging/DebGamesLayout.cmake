# Run by CPack on the staged files before it packs them: in the game's package the program goes to
# /usr/games and its files to /usr/share/games/pathwalls, as Debian's games policy asks. The program finds
# its files from its own place either way.
set(game "${CPACK_TEMPORARY_DIRECTORY}/game/usr")
if(EXISTS "${game}/bin/pathwalls")
  file(MAKE_DIRECTORY "${game}/games" "${game}/share/games")
  file(RENAME "${game}/bin/pathwalls" "${game}/games/pathwalls")
  file(REMOVE_RECURSE "${game}/bin")
  file(RENAME "${game}/share/pathwalls" "${game}/share/games/pathwalls")
endif()
