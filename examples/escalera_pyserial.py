#!/usr/bin/env python3
"""Control de la escalera (o la puerta, o la barrera) con la placa de Velanto.

Solo necesita pyserial (paquete de Debian python3-serial). Habla Firmata con la
placa: la placa simulada de Velanto (velanto --programa-alumno) o un Arduino con
StandardFirmata cableado como la placa real. El mismo programa sirve para las dos.

  P1 pulsado: el motor sube hasta el final de carrera S1 (lámpara de P1 encendida).
  P2 pulsado: el motor baja hasta el final de carrera S2 (lámpara de P2 encendida).

Al cerrar la placa (el programa termina, se pulsa Ctrl+C o se cierra por un
error), Velanto para el motor y vuelve a mandar él. Un programa colgado (que
no cierra la placa) la sigue teniendo: el motor no pasa de los finales de
carrera, pero nadie más puede usar la placa hasta cerrarlo.

Uso: python3 escalera_pyserial.py [DISPOSITIVO]
     (por omisión, $XDG_RUNTIME_DIR/velanto/placa)
"""
import os
import sys
import time

import serial

# Pines del Arduino, como en la tabla de conexiones de la placa.
MOTOR_P2, MOTOR_P1, LAMPARA_P2, LAMPARA_P1 = 2, 3, 4, 5  # D0..D3: salidas
S2, P2, P1, S1 = 8, 9, 10, 11  # entradas

# Órdenes de Firmata que usamos.
MENSAJE_DIGITAL = 0x90
INFORMA_PUERTO = 0xD0
MODO_PIN = 0xF4
VERSION = 0xF9
INICIO_SYSEX, FIN_SYSEX, TEXTO = 0xF0, 0xF7, 0x71
ENTRADA, SALIDA = 0, 1


class Firmata:
    """Lo mínimo de Firmata: modos, escrituras por puerto y lecturas por puerto."""

    def __init__(self, ruta):
        self.linea = serial.Serial(ruta, 57600, timeout=0.02)
        self.salidas = [0, 0, 0]  # niveles escritos, por puerto de 8 pines
        self.entradas = [0, 0, 0]  # niveles leídos, por puerto
        self.version = None
        self.informes = 0  # informes de entradas recibidos
        self.mensaje = bytearray()

    def espera_version(self, segundos=10):
        self.linea.write(bytes([VERSION]))
        final = time.monotonic() + segundos
        while self.version is None and time.monotonic() < final:
            self.lee()
        if self.version is None:
            sys.exit("La placa no contesta: ¿es un Arduino con StandardFirmata?")

    def modo(self, pin, modo):
        self.linea.write(bytes([MODO_PIN, pin, modo]))

    def informa(self, puerto):
        self.linea.write(bytes([INFORMA_PUERTO | puerto, 1]))

    def escribe(self, niveles):
        """niveles: {pin: 0 o 1}; se envía cada puerto tocado en un mensaje."""
        puertos = set()
        for pin, nivel in niveles.items():
            puerto, bit = divmod(pin, 8)
            if nivel:
                self.salidas[puerto] |= 1 << bit
            else:
                self.salidas[puerto] &= ~(1 << bit)
            puertos.add(puerto)
        for puerto in sorted(puertos):
            valor = self.salidas[puerto]
            self.linea.write(bytes([MENSAJE_DIGITAL | puerto, valor & 0x7F, valor >> 7]))

    def nivel(self, pin):
        puerto, bit = divmod(pin, 8)
        return (self.entradas[puerto] >> bit) & 1

    def lee(self):
        """Lee lo que haya llegado y lo aplica."""
        for byte in self.linea.read(64):
            if byte & 0x80:
                self.mensaje = bytearray([byte])
            elif self.mensaje:
                self.mensaje.append(byte)
            else:
                continue  # ruido
            if byte == FIN_SYSEX and self.mensaje[:1] == bytes([INICIO_SYSEX]):
                if len(self.mensaje) > 2 and self.mensaje[1] == TEXTO:
                    datos = self.mensaje[2:-1]
                    texto = bytes(datos[i] | (datos[i + 1] << 7) for i in range(0, len(datos) - 1, 2))
                    print("La placa dice:", texto.decode("utf-8", "replace"), flush=True)
                self.mensaje = bytearray()
            elif self.mensaje[0] & 0xF0 == MENSAJE_DIGITAL and len(self.mensaje) == 3:
                self.entradas[self.mensaje[0] & 0x0F] = self.mensaje[1] | (self.mensaje[2] << 7)
                self.informes += 1
                self.mensaje = bytearray()
            elif self.mensaje[0] == VERSION and len(self.mensaje) == 3:
                self.version = (self.mensaje[1], self.mensaje[2])
                self.mensaje = bytearray()


SUBE = {MOTOR_P1: 1, LAMPARA_P1: 1, MOTOR_P2: 0, LAMPARA_P2: 0}
BAJA = {MOTOR_P1: 0, LAMPARA_P1: 0, MOTOR_P2: 1, LAMPARA_P2: 1}
PARA = {MOTOR_P1: 1, LAMPARA_P1: 1, MOTOR_P2: 1, LAMPARA_P2: 1}  # los dos bits: parado


def main():
    ruta = sys.argv[1] if len(sys.argv) > 1 else os.path.join(
        os.environ.get("XDG_RUNTIME_DIR", "/tmp"), "velanto", "placa")
    placa = Firmata(ruta)
    placa.espera_version()
    for pin in (MOTOR_P2, MOTOR_P1, LAMPARA_P2, LAMPARA_P1):
        placa.modo(pin, SALIDA)
    for pin in (S2, P2, P1, S1):
        placa.modo(pin, ENTRADA)
    placa.escribe(PARA)
    placa.informa(1)  # las entradas están en el puerto 1 (pines 8 a 15)
    while placa.informes == 0:  # el primer informe dice cómo está todo al empezar
        placa.lee()
    antes_p1, antes_p2 = placa.nivel(P1), placa.nivel(P2)  # lo que ya estaba pulsado no cuenta
    print("Placa lista: pulse P1 para subir y P2 para bajar.", flush=True)

    estado = "parado"
    while True:
        placa.lee()
        p1, p2 = placa.nivel(P1), placa.nivel(P2)
        en_s1 = placa.nivel(S1) == 0  # S1 llega invertido: nivel bajo en el final
        en_s2 = placa.nivel(S2) == 1
        if p1 and not antes_p1 and not en_s1:
            placa.escribe(SUBE)
            estado = "subiendo"
            print("P1: subiendo hacia S1", flush=True)
        elif p2 and not antes_p2 and not en_s2:
            placa.escribe(BAJA)
            estado = "bajando"
            print("P2: bajando hacia S2", flush=True)
        if estado == "subiendo" and en_s1:
            placa.escribe(PARA)
            estado = "parado"
            print("S1: parado arriba", flush=True)
        elif estado == "bajando" and en_s2:
            placa.escribe(PARA)
            estado = "parado"
            print("S2: parado abajo", flush=True)
        antes_p1, antes_p2 = p1, p2


if __name__ == "__main__":
    try:
        main()
    except KeyboardInterrupt:
        pass
