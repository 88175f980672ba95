# Shell helper for the checks that drive LumiMonthly: opens its About box.
# Source it after program_checks.sh.

# open_monthly_about WINDOW: the About box (版本信息) from the popup menu's
# 关于(&A)... item; its window id is then in $about_window.
open_monthly_about() {
    local window=$1 x y w h
    read -r x y w h < <(geometry "$window")
    move_pointer $((x + 30)) $((y + 100))
    xdotool click 3
    wait_for 10 "the menu" sh -c "xdotool search --onlyvisible --class '^LumiMonthly\$' | grep -qv '^$window\$'"
    xdotool key a
    about_box() { xdotool search --onlyvisible --name '^版本信息$'; }
    wait_for 10 "the About box" about_box
    about_window=$(about_box | head -n1)
}
