#!/bin/sh
# The package's udev rule, run by udev itself ("udevadm test") on devices
# emulated by umockdev, in a mount namespace of its own where the rule is
# the only one udev reads. Which devices the rule tags "uaccess" (the access
# of the user at the seat) is checked one by one.
# Usage: udev_rule_test.sh RULE DEVICES
set -u
rule=$1
devices=$2

if [ "${VELANTO_UDEV_INSIDE:-}" = 1 ]; then
    # Inside the namespace: udev's own rule folders hidden, ours alone.
    for folder in /etc/udev/rules.d /usr/lib/udev/rules.d /lib/udev/rules.d /run/udev/rules.d; do
        [ -d "$folder" ] && mount -t tmpfs velanto-test "$folder"
    done
    cp "$rule" /etc/udev/rules.d/ || exit 1
    failed=0
    # device, whether it gets the tag, what it is
    while read -r device want what; do
        [ -z "$device" ] && continue
        out=$(umockdev-run -d "$devices" -- udevadm test "$device" 2>&1)
        tags=$(printf '%s\n' "$out" | sed -n 's/^CURRENT_TAGS=//p')
        case "$tags" in *:uaccess:*) got=yes ;; *) got=no ;; esac
        if ! printf '%s\n' "$out" | grep -q "^Reading rules file: /etc/udev/rules.d/"; then
            echo "FAIL $device: udev did not read the rule"; printf '%s\n' "$out" | tail -20
            failed=1
        elif [ "$got" != "$want" ]; then
            echo "FAIL $device ($what): uaccess $got, should be $want"
            printf '%s\n' "$out" | grep -E '^(ID_VENDOR_ID|ID_MODEL_ID|TAGS|CURRENT_TAGS)='
            failed=1
        else
            echo "ok   $device ($what): uaccess $got"
        fi
    done <<CASES
/sys/class/tty/ttyACM0 yes an Arduino Uno
/sys/class/tty/ttyACM1 no a GPS behind a hub with FTDI's vendor number
/sys/class/tty/ttyUSB0 yes a CH340 clone
/sys/class/tty/ttyS0 no a board's serial port
/sys/class/ppdev/parport0 yes a parallel port
CASES
    exit $failed
fi

for tool in udevadm umockdev-run unshare; do
    command -v "$tool" >/dev/null || { echo "SKIP: $tool is not installed"; exit 77; }
done
# A mount namespace: root has it; anyone else through a user namespace.
if [ "$(id -u)" = 0 ]; then
    namespace="unshare --mount --propagation private"
else
    namespace="unshare --mount --map-root-user --propagation private"
fi
if ! $namespace true 2>/dev/null; then
    echo "SKIP: no mount namespace can be made here"
    exit 77
fi
VELANTO_UDEV_INSIDE=1 exec $namespace sh "$0" "$rule" "$devices"
