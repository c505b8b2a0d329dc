#!/usr/bin/python3
"""The tests' own stand-in for a desktop's StatusNotifierWatcher, on the session bus given by
DBUS_SESSION_BUS_ADDRESS (a private dbus-daemon of the test).

It owns org.kde.StatusNotifierWatcher, says that a host is registered (so that a program's tray
icon registers as a StatusNotifierItem), and keeps the items that register. On the same name, the
object /Control (interface org.kelvaro.TestWatcher) lets a test look at and drive them:

  Items() -> as                   the registered items, "SERVICE/PATH"
  ToolTip() -> s                  the tip of the last registered item (title, else the description)
  Activate(i x, i y) -> b         calls the item's Activate (what a left click does)
  ContextMenu(i x, i y) -> b      calls the item's ContextMenu (what a right click does)

Prints "ready" on standard output once it owns the name. Runs until it is ended by a signal.
Needs the system python3 with python3-dbus and python3-gi.
"""

import sys

import dbus
import dbus.mainloop.glib
import dbus.service
from gi.repository import GLib

WATCHER = "org.kde.StatusNotifierWatcher"
ITEM = "org.kde.StatusNotifierItem"
CONTROL = "org.kelvaro.TestWatcher"
PROPS = "org.freedesktop.DBus.Properties"

INTROSPECTION = """<!DOCTYPE node PUBLIC "-//freedesktop//DTD D-BUS Object Introspection 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/introspect.dtd">
<node>
  <interface name="org.freedesktop.DBus.Introspectable">
    <method name="Introspect"><arg direction="out" type="s"/></method>
  </interface>
  <interface name="org.freedesktop.DBus.Properties">
    <method name="Get"><arg direction="in" type="s"/><arg direction="in" type="s"/><arg direction="out" type="v"/></method>
    <method name="GetAll"><arg direction="in" type="s"/><arg direction="out" type="a{sv}"/></method>
  </interface>
  <interface name="org.kde.StatusNotifierWatcher">
    <method name="RegisterStatusNotifierItem"><arg direction="in" type="s"/></method>
    <method name="RegisterStatusNotifierHost"><arg direction="in" type="s"/></method>
    <property name="RegisteredStatusNotifierItems" type="as" access="read"/>
    <property name="IsStatusNotifierHostRegistered" type="b" access="read"/>
    <property name="ProtocolVersion" type="i" access="read"/>
    <signal name="StatusNotifierItemRegistered"><arg type="s"/></signal>
    <signal name="StatusNotifierItemUnregistered"><arg type="s"/></signal>
    <signal name="StatusNotifierHostRegistered"/>
  </interface>
</node>
"""


class Watcher(dbus.service.Object):
    def __init__(self, bus):
        super().__init__(bus, "/StatusNotifierWatcher")
        self.bus = bus
        self.items = []  # (service, path)

    def registered(self):
        return dbus.Array([s + p for s, p in self.items], signature="s")

    def properties(self):
        return {
            "RegisteredStatusNotifierItems": self.registered(),
            "IsStatusNotifierHostRegistered": dbus.Boolean(True),
            "ProtocolVersion": dbus.Int32(0),
        }

    @dbus.service.method("org.freedesktop.DBus.Introspectable", out_signature="s")
    def Introspect(self):
        return INTROSPECTION

    @dbus.service.method(PROPS, in_signature="ss", out_signature="v")
    def Get(self, interface, name):
        return self.properties()[str(name)]

    @dbus.service.method(PROPS, in_signature="s", out_signature="a{sv}")
    def GetAll(self, interface):
        return self.properties()

    @dbus.service.method(WATCHER, in_signature="s", out_signature="", sender_keyword="sender")
    def RegisterStatusNotifierItem(self, service, sender=None):
        # Either a bus name (the object at /StatusNotifierItem) or an object path of the sender.
        service = str(service)
        if service.startswith("/"):
            entry = (str(sender), service)
        else:
            entry = (service, "/StatusNotifierItem")
        if entry not in self.items:
            self.items.append(entry)
        self.StatusNotifierItemRegistered(entry[0] + entry[1])

    @dbus.service.method(WATCHER, in_signature="s", out_signature="")
    def RegisterStatusNotifierHost(self, service):
        pass

    @dbus.service.signal(WATCHER, signature="s")
    def StatusNotifierItemRegistered(self, item):
        pass

    @dbus.service.signal(WATCHER, signature="s")
    def StatusNotifierItemUnregistered(self, item):
        pass

    @dbus.service.signal(WATCHER, signature="")
    def StatusNotifierHostRegistered(self):
        pass


class Control(dbus.service.Object):
    def __init__(self, bus, watcher):
        super().__init__(bus, "/Control")
        self.bus = bus
        self.watcher = watcher

    def item(self):
        if not self.watcher.items:
            return None
        service, path = self.watcher.items[-1]
        return self.bus.get_object(service, path, introspect=False)

    @dbus.service.method(CONTROL, out_signature="as")
    def Items(self):
        return self.watcher.registered()

    @dbus.service.method(CONTROL, out_signature="s")
    def ToolTip(self):
        item = self.item()
        if item is None:
            return ""
        try:
            tip = item.Get(ITEM, "ToolTip", dbus_interface=PROPS, timeout=5)
        except dbus.DBusException:
            return ""
        # (icon name, icon pixmaps, title, description)
        return str(tip[2]) if str(tip[2]) else str(tip[3])

    def call(self, method, x, y):
        item = self.item()
        if item is None:
            return False
        # Not waited for: the program may answer with a menu that runs a loop of its own.
        item.get_dbus_method(method, ITEM)(dbus.Int32(x), dbus.Int32(y),
                                           reply_handler=lambda *a: None,
                                           error_handler=lambda *a: None)
        return True

    @dbus.service.method(CONTROL, in_signature="ii", out_signature="b")
    def Activate(self, x, y):
        return self.call("Activate", x, y)

    @dbus.service.method(CONTROL, in_signature="ii", out_signature="b")
    def ContextMenu(self, x, y):
        return self.call("ContextMenu", x, y)


def main():
    dbus.mainloop.glib.DBusGMainLoop(set_as_default=True)
    bus = dbus.SessionBus()
    watcher = Watcher(bus)
    Control(bus, watcher)
    name = dbus.service.BusName(WATCHER, bus, do_not_queue=True)
    print("ready", flush=True)
    loop = GLib.MainLoop()
    GLib.unix_signal_add(GLib.PRIORITY_DEFAULT, 15, loop.quit)
    loop.run()
    del name
    return 0


if __name__ == "__main__":
    sys.exit(main())
