// Control de la escalera (o la puerta, o la barrera) con la placa de Velanto,
// en JavaScript con el paquete «firmata» de npm (npm install firmata).
// Sirve igual para la placa simulada (velanto --programa-alumno) que para un
// Arduino con StandardFirmata cableado como la placa real.
//
//   P1 pulsado: el motor sube hasta el final de carrera S1 (lámpara de P1).
//   P2 pulsado: el motor baja hasta el final de carrera S2 (lámpara de P2).
//
// Al cerrar la placa (el programa termina, se pulsa Ctrl+C o se cierra por un
// error), Velanto para el motor y vuelve a mandar él. Un programa colgado (que
// no cierra la placa) la sigue teniendo: el motor no pasa de los finales de
// carrera, pero nadie más puede usar la placa hasta cerrarlo.
//
// Uso: node escalera_firmata.js [DISPOSITIVO]
//      (por omisión, $XDG_RUNTIME_DIR/velanto/placa)
"use strict";

const fs = require("fs");
const path = require("path");
const tty = require("tty");
const { EventEmitter } = require("events");

const ruta = process.argv[2] ||
  path.join(process.env.XDG_RUNTIME_DIR || "/tmp", "velanto", "placa");

// Pines del Arduino, como en la tabla de conexiones de la placa.
const MOTOR_P2 = 2, MOTOR_P1 = 3, LAMPARA_P2 = 4, LAMPARA_P1 = 5;  // salidas D0..D3
const S2 = 8, P2 = 9, P1 = 10, S1 = 11;                            // entradas

// La línea serie como la abre el paquete «serialport»; si su parte nativa no
// está compilada, la misma línea como un terminal del sistema.
function abrePlaca() {
  try {
    const Board = require("firmata");
    return new Board(ruta);
  } catch (error) {
    const Firmata = require("firmata-io").Firmata;
    return new Firmata(new LineaTerminal(ruta));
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
  // Una escritura tras otra: fs.write no espera a la anterior, y dos órdenes
  // podrían llegar a la placa al revés.
  write(datos, hecho) {
    this.cola = this.cola.then(() => new Promise(listo =>
      fs.write(this.fd, Buffer.from(datos), error => { if (hecho) hecho(error); listo(); })));
  }
  close() {
    this.entrada.destroy();
  }
}

const placa = abrePlaca();
let estado = "parado";
const nivel = {};

function escribe(niveles) {
  for (const [pin, valor] of Object.entries(niveles)) placa.digitalWrite(Number(pin), valor);
}
const SUBE = { [MOTOR_P1]: 1, [LAMPARA_P1]: 1, [MOTOR_P2]: 0, [LAMPARA_P2]: 0 };
const BAJA = { [MOTOR_P1]: 0, [LAMPARA_P1]: 0, [MOTOR_P2]: 1, [LAMPARA_P2]: 1 };
const PARA = { [MOTOR_P1]: 1, [LAMPARA_P1]: 1, [MOTOR_P2]: 1, [LAMPARA_P2]: 1 };

function decide(pin, valor) {
  const antes = nivel[pin];
  nivel[pin] = valor;
  const pulsado = antes === 0 && valor === 1;  // lo que ya estaba pulsado no cuenta
  const enS1 = nivel[S1] === 0;                 // S1 llega invertido: nivel bajo en el final
  const enS2 = nivel[S2] === 1;
  if (pin === P1 && pulsado && !enS1) {
    escribe(SUBE); estado = "subiendo"; console.log("P1: subiendo hacia S1");
  } else if (pin === P2 && pulsado && !enS2) {
    escribe(BAJA); estado = "bajando"; console.log("P2: bajando hacia S2");
  }
  if (estado === "subiendo" && enS1) {
    escribe(PARA); estado = "parado"; console.log("S1: parado arriba");
  } else if (estado === "bajando" && enS2) {
    escribe(PARA); estado = "parado"; console.log("S2: parado abajo");
  }
}

placa.on("ready", () => {
  // El primer informe de las entradas dice cómo está todo al empezar.
  placa.once("digital-read", () =>
    console.log(`Placa lista (${placa.firmware.name}): pulse P1 para subir y P2 para bajar.`));
  for (const pin of [MOTOR_P2, MOTOR_P1, LAMPARA_P2, LAMPARA_P1]) placa.pinMode(pin, placa.MODES.OUTPUT);
  escribe(PARA);
  for (const pin of [S2, P2, P1, S1]) {
    placa.pinMode(pin, placa.MODES.INPUT);
    placa.digitalRead(pin, valor => decide(pin, valor));
  }
});
placa.on("string", texto => console.log("La placa dice: " + texto));
placa.on("error", error => { console.error(String(error)); process.exit(1); });
placa.on("close", () => process.exit(0));
