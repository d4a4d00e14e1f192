# The layers of src/, bottom first. A file includes headers of its own layer and of the layers
# below it, never of one above: platform < core < data < effects < input < utilities <
# ui/animations < ui < online < screens < crane < scenery < flow < content < app. Among the game
# folders (core to flow) the order is strict, so no two of them include each other: a piece that
# two folders need moves down to the lower one's level or below it.
#
# The build keeps this order (CMakeLists.txt makes one library per layer that sees only the
# include roots of the layers below it) and so does tests/layers/include_order_check.cmake,
# which also reads the headers no source includes. A folder listed here that does not exist yet
# has no library until its first file lands.
set(QS_LAYERS
  platform       # the runtime the game runs on: no game rules in here
  core           # state machines, event bus and events, easing and tweening, singletons, pools, helpers
  data           # the data assets (*SO), the profile store and the version file
  effects        # effect presets, the shared pools, one-shot sounds
  input          # the crane's input component; the input map, player input state and replay
  utilities      # display and capture utilities
  ui/animations  # one-time and looping animations of UI and scene elements
  ui             # views, buttons, menu cursor, scene loader, overlay popup (online uses it too);
                 # the services the actors use: the HUD pieces and the radio
  online         # awaitable helpers and the leaderboards service
  screens        # main menu, score, profile and ranking screens, localisation bindings
  crane          # spreader, ship, trailer, containers, crane rig, the autopilot
  scenery        # weather, sky, wildlife, crowd and characters
  flow           # the game manager and the keys of a running game
  content        # the authored game: scene builders, templates, data wiring
  app            # the program: command line, backends, frame loop
)
