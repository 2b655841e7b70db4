#!/usr/bin/python3
"""A careless student's program on the published device, with pyserial and
Firmata's bytes written out by hand: every pattern of the output pins 2 to 7,
single-pin writes among them, then "up" held past the S1 end switch. It
prints "patrones" after the patterns, the board's strings as "texto: ...",
and "arriba" once the inputs show S1 (pin 11 low), still writing "up". A
line on its standard input sends the motor down ("bajando"); then it only
reads, until it is killed."""
import select
import sys
import time

import serial

linea = serial.Serial(sys.argv[1], 57600, timeout=0.01)
entradas = None
mensaje = bytearray()


def lee():
    """Reads what came: the inputs' port reports and the string messages."""
    global entradas, mensaje
    for byte in linea.read(256):
        if byte & 0x80 and byte != 0xF7:
            mensaje = bytearray([byte])
            continue
        if not mensaje:
            continue
        mensaje.append(byte)
        if mensaje[0] == 0xF0:
            if byte == 0xF7:
                if mensaje[1] == 0x71:
                    datos = mensaje[2:-1]
                    texto = bytes(datos[i] | datos[i + 1] << 7 for i in range(0, len(datos) - 1, 2))
                    print("texto:", texto.decode(), flush=True)
                mensaje = bytearray()
        elif len(mensaje) == 3:
            if mensaje[0] == 0x91:
                entradas = mensaje[1] | mensaje[2] << 7
            mensaje = bytearray()


def puerto0(valor):
    linea.write(bytes([0x90, valor & 0x7F, valor >> 7]))


for pin in range(2, 8):
    linea.write(bytes([0xF4, pin, 1]))  # output
for pin in (8, 9, 10, 11):
    linea.write(bytes([0xF4, pin, 0]))  # input
linea.write(bytes([0xD1, 1]))  # report port 1
while entradas is None:
    lee()

puerto0(1 << 3)  # up for a while first: away from S2, "down" is obeyed too
time.sleep(0.3)
for patron in range(64):
    puerto0(patron << 2)
    lee()
    time.sleep(0.005)
puerto0(0)
for pin, nivel in ((2, 1), (3, 1), (2, 0), (3, 0)):  # single pins: D0 alone, both, D1 alone, none
    linea.write(bytes([0xF5, pin, nivel]))
    lee()
    time.sleep(0.005)
print("patrones", flush=True)

sube = 1 << 3 | 1 << 5  # D1 and its lamp D3
arriba = False
while not select.select([sys.stdin], [], [], 0)[0]:  # until the test says "baja"
    puerto0(sube)
    lee()
    if not arriba and entradas is not None and not entradas & 1 << 3:
        arriba = True
        print("arriba", flush=True)
    time.sleep(0.02)
puerto0(1 << 2 | 1 << 4)  # D0 and its lamp D2: down, and then nothing more
print("bajando", flush=True)
while True:
    lee()
