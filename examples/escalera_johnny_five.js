// Control de la escalera (o la puerta, o la barrera) con la placa de Velanto,
// en JavaScript con johnny-five (npm install johnny-five firmata), como su
// documentación enseña: una Board con la ruta de la placa como «port», Led
// para las lámparas, Button para los pulsadores y Pin para el motor y los
// finales de carrera. Sirve igual para la placa simulada (velanto
// --programa-alumno) que para un Arduino con StandardFirmata cableado como la
// placa real.
//
//   P1 pulsado: el motor sube hasta el final de carrera S1 (lámpara de P1).
//   P2 pulsado: el motor baja hasta el final de carrera S2 (lámpara de P2).
//
// Al cerrar la placa (el programa termina, se pulsa Ctrl+C o se cierra por un
// error), Velanto para el motor y vuelve a mandar él. Un programa colgado (que
// no cierra la placa) la sigue teniendo: el motor no pasa de los finales de
// carrera, pero nadie más puede usar la placa hasta cerrarlo.
//
// Uso: node escalera_johnny_five.js [DISPOSITIVO]
//      (por omisión, $XDG_RUNTIME_DIR/velanto/placa)
"use strict";

const fs = require("fs");
const path = require("path");
const tty = require("tty");
const { EventEmitter } = require("events");
const five = require("johnny-five");

const ruta = process.argv[2] ||
  path.join(process.env.XDG_RUNTIME_DIR || "/tmp", "velanto", "placa");

// johnny-five abre la ruta con el paquete «serialport» (Board con «port»). Si
// la parte nativa de serialport no está compilada, se le da la misma línea
// abierta como un terminal del sistema, hablada con el paquete «firmata-io»
// (Board con «io»): el resto del programa es igual.
function opcionesDeLaPlaca() {
  try {
    require("serialport");
    return { port: ruta, repl: false };
  } catch (error) {
    const Firmata = require("firmata-io").Firmata;
    return { io: new Firmata(new LineaTerminal(ruta)), repl: false };
  }
}

class LineaTerminal extends EventEmitter {
  constructor(ruta) {
    super();
    this.fd = fs.openSync(ruta, "r+");
    this.entrada = new tty.ReadStream(this.fd);
    this.entrada.setRawMode(true);
    this.entrada.on("data", datos => this.emit("data", datos));
    this.entrada.on("error", error => this.emit("error", error));
    this.entrada.on("close", () => this.emit("close"));
    this.cola = Promise.resolve();
    setImmediate(() => this.emit("open"));
  }
  // Una escritura tras otra, en orden.
  write(datos, hecho) {
    this.cola = this.cola.then(() => new Promise(listo =>
      fs.write(this.fd, Buffer.from(datos), error => { if (hecho) hecho(error); listo(); })));
  }
  close() {
    this.entrada.destroy();
  }
}

const placa = new five.Board(opcionesDeLaPlaca());

placa.on("ready", () => {
  // Pines del Arduino, como en la tabla de conexiones de la placa.
  const motorBaja = new five.Pin(2);     // D0
  const motorSube = new five.Pin(3);     // D1
  const lamparaP2 = new five.Led(4);     // D2
  const lamparaP1 = new five.Led(5);     // D3 (pin PWM: la Led lo usa en modo PWM)
  const finalS2 = new five.Pin({ pin: 8, mode: five.Pin.INPUT });   // alto en S2
  const botonP2 = new five.Button(9);
  const botonP1 = new five.Button(10);
  const finalS1 = new five.Pin({ pin: 11, mode: five.Pin.INPUT });  // bajo en S1

  let estado = "parado";
  let enS1 = false;
  let enS2 = false;

  function para(donde) {
    motorSube.high();
    motorBaja.high();
    lamparaP1.on();
    lamparaP2.on();
    if (estado !== "parado") console.log(donde);
    estado = "parado";
  }
  function sube() {
    motorBaja.low();
    lamparaP2.off();
    motorSube.high();
    lamparaP1.on();
    estado = "subiendo";
    console.log("P1: subiendo hacia S1");
  }
  function baja() {
    motorSube.low();
    lamparaP1.off();
    motorBaja.high();
    lamparaP2.on();
    estado = "bajando";
    console.log("P2: bajando hacia S2");
  }

  para("");
  botonP1.on("press", () => { if (!enS1) sube(); });
  botonP2.on("press", () => { if (!enS2) baja(); });
  finalS1.on("low", () => { enS1 = true; if (estado === "subiendo") para("S1: parado arriba"); });
  finalS1.on("high", () => { enS1 = false; });
  finalS2.on("high", () => { enS2 = true; if (estado === "bajando") para("S2: parado abajo"); });
  finalS2.on("low", () => { enS2 = false; });

  placa.on("exit", () => para("Fin del programa: motor parado"));
  console.log("Placa lista: pulse P1 para subir y P2 para bajar.");
});

placa.on("string", texto => console.log("La placa dice: " + texto));
placa.on("error", error => { console.error(String(error)); process.exit(1); });
