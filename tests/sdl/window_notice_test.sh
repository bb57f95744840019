#!/usr/bin/env bash
# Fullscreen says what the keys did, where the title cannot be seen: F9, F8 and Pause show the
# volume, "muted" and "paused" for a moment in white on black in the bar beside the picture, or
# in the one below it, or where the screen has the picture's own 4:3 shape, in a band along
# its bottom edge; the picture's pixels stay the runner's all the while, and once the moment is
# over the screen is the picture in black bars again; a screenshot taken meanwhile is the frame
# alone. In a window the title says it instead.
source "$(dirname "$0")/../support/window_lib.sh" "$1" "$2"

# screen # where the message goes # window manager
screens=(
  "1920x1080#right#openbox"
  "1280x1024#below#none"
  "1280x960#band#openbox"
)
for screen in "${screens[@]}"; do
  IFS='#' read -r size where manager <<<"$screen"
  frame "$size" ""
  export XDG_CONFIG_HOME=$WORK/config-$size  # the volume from 100 on each screen
  start_x "$size"
  [ "$manager" = openbox ] && start_wm
  mkdir -p "$WORK/home-$size"
  start_game HOME="$WORK/home-$size"
  keys alt+Return
  await 5 test "$(window_size)" = "$size" || fail "Alt+Enter gave $(window_size), not $size"
  sleep 0.3
  capture "$size-full"
  cp "$WORK/$size-frame.png" "$WORK/$size-full-frame.png"
  shows "$size-full"

  # Each key's message at once, gone a moment later. Captures are of the whole screen.
  for key in F9 F8 Pause; do
    xdotool key "$key"
    sleep 0.4
    import -window root "$WORK/$size-$key.png"
    cp "$WORK/$size-frame.png" "$WORK/$size-$key-frame.png"
    check=notice
    [ "$key" = Pause ] && check=dimmed-notice
    "${TOOL[@]}" "$check" "$WORK/$size-$key.png" "$WORK/$size-$key-frame.png" "$where" ||
      fail "$size: after $key the screen does not show its message $where of the picture"
    # A screenshot taken while the message shows is the frame alone (where no window manager
    # takes PrintScreen for itself, as openbox does).
    if [ "$key" = F9 ] && [ "$manager" = none ]; then
      xdotool key Print
      await 5 compgen -G "$WORK/home-$size/*.png" >/dev/null || fail "$size: PrintScreen saved nothing"
      sleep 0.3
      for shot in "$WORK/home-$size"/*.png; do
        /usr/bin/python3 -c 'import sys; from PIL import Image
a, b = (Image.open(f).convert("RGB") for f in sys.argv[1:])
sys.exit(a.resize((320, 200), Image.NEAREST).tobytes() != b.tobytes())' \
          "$shot" "$WORK/$size-frame.png" || fail "$size: the screenshot $shot is not the frame"
      done
    fi
    sleep 1.6
    import -window root "$WORK/$size-$key-after.png"
    cp "$WORK/$size-frame.png" "$WORK/$size-$key-after-frame.png"
    check=picture
    [ "$key" = Pause ] && check=dimmed
    "${TOOL[@]}" "$check" "$WORK/$size-$key-after.png" "$WORK/$size-$key-after-frame.png" ||
      fail "$size: the message of $key is still there after 2 seconds"
  done
  # Resumed and unmuted at 90; F9 in the window turns it down to 80.
  xdotool key Pause F8
  sleep 0.3

  # Back in a window, the keys show nothing over or beside the picture.
  keys alt+Return
  xdotool key F9
  sleep 0.4
  capture "$size-window"
  cp "$WORK/$size-frame.png" "$WORK/$size-window-frame.png"
  shows "$size-window"
  title=$(xdotool getwindowname "$WIN")
  [ "$title" = "ZANTOR (volume 80 %)" ] || fail "$size: in a window F9 gave the title $title"

  keys Down Return
  wait_game 5
  [ "$GAME_STATUS" = 0 ] || fail "$size: EXIT ended the game with status $GAME_STATUS"
  stop_x
done
echo "PASS"
