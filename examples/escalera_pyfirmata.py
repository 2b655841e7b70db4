#!/usr/bin/env python3
"""Control de la escalera con la placa de Velanto, en Python con pyFirmata
(para los centros que lo tengan instalado: pip install pyfirmata).

  P1 pulsado: el motor sube hasta el final de carrera S1 (lámpara de P1).
  P2 pulsado: el motor baja hasta el final de carrera S2 (lámpara de P2).

Uso: python3 escalera_pyfirmata.py [DISPOSITIVO]
     (por omisión, $XDG_RUNTIME_DIR/velanto/placa)
"""
import os
import sys
import time

from pyfirmata import Arduino, util

ruta = sys.argv[1] if len(sys.argv) > 1 else os.path.join(
    os.environ.get("XDG_RUNTIME_DIR", "/tmp"), "velanto", "placa")
placa = Arduino(ruta)
util.Iterator(placa).start()  # lee los informes de la placa sin parar

# Pines del Arduino, como en la tabla de conexiones de la placa.
motor_p2, motor_p1 = placa.get_pin("d:2:o"), placa.get_pin("d:3:o")  # D0, D1
lampara_p2, lampara_p1 = placa.get_pin("d:4:o"), placa.get_pin("d:5:o")  # D2, D3
s2, p2, p1, s1 = (placa.get_pin(f"d:{n}:i") for n in (8, 9, 10, 11))
for entrada in (s2, p2, p1, s1):
    entrada.enable_reporting()


def escribe(m_p1, m_p2):
    motor_p1.write(m_p1)
    lampara_p1.write(m_p1)
    motor_p2.write(m_p2)
    lampara_p2.write(m_p2)


escribe(1, 1)  # las dos líneas del motor: parado
while p1.read() is None:  # el primer informe dice cómo está todo al empezar
    time.sleep(0.01)
antes_p1, antes_p2 = p1.read(), p2.read()  # lo que ya estaba pulsado no cuenta
print("Placa lista: pulsa P1 para subir y P2 para bajar.", flush=True)

estado = "parado"
while True:
    ahora_p1, ahora_p2 = p1.read(), p2.read()
    en_s1 = s1.read() is False  # S1 llega invertido: nivel bajo en el final
    en_s2 = s2.read() is True
    if ahora_p1 and not antes_p1 and not en_s1:
        escribe(1, 0)
        estado = "subiendo"
        print("P1: subiendo hacia S1", flush=True)
    elif ahora_p2 and not antes_p2 and not en_s2:
        escribe(0, 1)
        estado = "bajando"
        print("P2: bajando hacia S2", flush=True)
    if estado == "subiendo" and en_s1:
        escribe(1, 1)
        estado = "parado"
        print("S1: parado arriba", flush=True)
    elif estado == "bajando" and en_s2:
        escribe(1, 1)
        estado = "parado"
        print("S2: parado abajo", flush=True)
    antes_p1, antes_p2 = ahora_p1, ahora_p2
    time.sleep(0.01)
