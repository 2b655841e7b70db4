#!/usr/bin/python3
"""A screen reader's view of the program, through the AT-SPI registry.

Run on the session bus the program uses; the program must be the only
application with windows on it. One command per run, the answer as JSON on
standard output:

  dump                 every object of the program: name, role, description,
                       states, interfaces, actions with their key bindings,
                       value and text
  act NAME ACTION      does the action of the object named NAME
  listen               prints one line per event a screen reader hears
                       (values, texts, names, descriptions, states), after a
                       line "ready"
"""

import json
import sys

import pyatspi
from gi.repository import GLib


def program():
    desktop = pyatspi.Registry.getDesktop(0)
    for app in desktop:
        if app is not None and app.childCount > 0:
            return app
    return None


def walk(node, depth=0):
    if node is None or depth > 40:
        return
    yield node
    for child in node:
        yield from walk(child, depth + 1)


def interfaces(node):
    try:
        return list(node.get_interfaces())
    except Exception:
        return []


def reading(node):
    """What a screen reader reads of an object."""
    ifaces = interfaces(node)
    entry = {
        "name": node.name,
        "role": node.getRoleName(),
        "description": node.description,
        "states": sorted(pyatspi.stateToString(s) for s in node.getState().getStates()),
        "interfaces": ifaces,
        "actions": [],
        "value": None,
        "text": None,
    }
    if "Action" in ifaces:
        action = node.queryAction()
        for i in range(action.nActions):
            entry["actions"].append({"name": action.getName(i), "key": action.getKeyBinding(i)})
    if "Value" in ifaces:
        entry["value"] = node.queryValue().currentValue
    if "Text" in ifaces:
        text = node.queryText()
        entry["text"] = text.getText(0, text.characterCount)
    return entry


def dump():
    app = program()
    if app is None:
        return {"error": "no application on the bus"}
    return {"objects": [reading(n) for n in walk(app)]}


def act(name, action_name):
    app = program()
    if app is None:
        return {"ok": False, "error": "no application on the bus"}
    for node in walk(app):
        if node.name != name or "Action" not in interfaces(node):
            continue
        action = node.queryAction()
        for i in range(action.nActions):
            if action.getName(i) == action_name:
                try:
                    return {"ok": bool(action.doAction(i))}
                except Exception as error:  # a D-Bus timeout: the call hung
                    return {"ok": False, "error": str(error)}
        return {"ok": False, "error": "no action %s" % action_name}
    return {"ok": False, "error": "no object named %s with actions" % name}


EVENTS = [
    "object:property-change:accessible-value",
    "object:property-change:accessible-name",
    "object:property-change:accessible-description",
    "object:text-changed",
    "object:state-changed",
]


def listen():
    def heard(event):
        source = event.source
        try:
            name = source.name
            said = reading(source)
        except Exception:
            name, said = None, {}
        print(json.dumps({"type": event.type, "source": name, "detail1": event.detail1,
                          "value": said.get("value"), "text": said.get("text"),
                          "description": said.get("description")}), flush=True)

    pyatspi.Registry.registerEventListener(heard, *EVENTS)

    def ready():
        print("ready", flush=True)
        return False

    GLib.idle_add(ready)
    pyatspi.Registry.start()


def main(argv):
    if len(argv) >= 2 and argv[1] == "listen":
        listen()
        return 0
    if len(argv) >= 2 and argv[1] == "dump":
        print(json.dumps(dump()))
        return 0
    if len(argv) == 4 and argv[1] == "act":
        print(json.dumps(act(argv[2], argv[3])))
        return 0
    print(__doc__, file=sys.stderr)
    return 2


if __name__ == "__main__":
    sys.exit(main(sys.argv))
