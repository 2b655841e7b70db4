// A student's program on the npm package "firmata" as its documentation
// teaches it: a lamp as a PWM pin written full, the pin's state queried, an
// analog input read, a one-off I2C read, a pushbutton read. Prints one line
// per answer for the end-to-end test. Usage: node firmata_client.js DEVICE
"use strict";

const fs = require("fs");
const tty = require("tty");
const { EventEmitter } = require("events");

const device = process.argv[2];

// The serial line as the package "serialport" opens it; without its native
// part, the same line as a terminal of the system.
class TerminalLine extends EventEmitter {
  constructor(path) {
    super();
    this.path = path;
    this.fd = fs.openSync(path, "r+");
    this.input = new tty.ReadStream(this.fd);
    this.input.setRawMode(true);
    this.input.on("data", data => this.emit("data", data));
    this.input.on("close", () => this.emit("close"));
    this.queue = Promise.resolve();
    setImmediate(() => this.emit("open"));
  }
  write(data, done) {
    this.queue = this.queue.then(() => new Promise(next =>
      fs.write(this.fd, Buffer.from(data), error => { if (done) done(error); next(); })));
  }
  close() { this.input.destroy(); }
}

function open() {
  try {
    require("serialport");
    return new (require("firmata"))(device);
  } catch (error) {
    return new (require("firmata-io").Firmata)(new TerminalLine(device));
  }
}

const board = open();
board.on("string", text => console.log("string: " + text));
board.on("ready", () => {
  console.log("ready: " + board.firmware.name + " " + board.firmware.version.major + "." +
              board.firmware.version.minor);
  board.pinMode(5, board.MODES.PWM);
  board.analogWrite(5, 255);
  board.queryPinState(5, () =>
    console.log("pin 5: mode " + board.pins[5].mode + " state " + board.pins[5].state));
  let analogSeen = 0;
  board.analogRead(0, value => {
    ++analogSeen;
    if (analogSeen <= 2) console.log((analogSeen === 1 ? "A0: " : "A0 again: ") + value);
  });
  board.i2cConfig();
  board.i2cReadOnce(0x48, 0x10, 2, data => console.log("I2C 0x48: " + data.join(",")));
  board.pinMode(10, board.MODES.INPUT);
  board.digitalRead(10, value => console.log("P1: " + value));
});
