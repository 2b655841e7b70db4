/* The program's own firmware for an Arduino Uno (atmega328p, 16 MHz) wired
 * to the motor controller board: pins 2..5 carry D0..D3 (the motor and the
 * lamps), pins 8..11 read S2, P2, P1 and S1. It speaks the Firmata protocol
 * as StandardFirmata 2.5 does, so any Firmata client drives it, and from
 * power-on it:
 *   - drives the motor pins to the stop command (D0..D3 high) before
 *     anything else, so the motor driver never sees floating inputs;
 *   - greets (version, then its name) at once, with no start-up blink;
 *   - reads the board's inputs with their pull-ups and reports them on
 *     every change, unasked, after any reset.
 */
#include <avr/interrupt.h>
#include <avr/io.h>
#include <avr/wdt.h>
#include <stdint.h>

#define FIRMWARE_NAME "Velanto placa motor"
#define FIRMWARE_MAJOR 1
#define FIRMWARE_MINOR 0
#define PROTOCOL_MAJOR 2
#define PROTOCOL_MINOR 5

#define TOTAL_PINS 20 /* 0..13 digital, 14..19 A0..A5 */
#define TOTAL_PORTS 3
#define FIRST_ANALOG 14
#define ANALOG_PINS 6

#define DIGITAL_MESSAGE 0x90
#define ANALOG_MESSAGE 0xE0
#define REPORT_ANALOG 0xC0
#define REPORT_DIGITAL 0xD0
#define START_SYSEX 0xF0
#define SET_PIN_MODE 0xF4
#define SET_DIGITAL_PIN_VALUE 0xF5
#define END_SYSEX 0xF7
#define REPORT_VERSION 0xF9
#define SYSTEM_RESET 0xFF

#define ANALOG_MAPPING_QUERY 0x69
#define ANALOG_MAPPING_RESPONSE 0x6A
#define CAPABILITY_QUERY 0x6B
#define CAPABILITY_RESPONSE 0x6C
#define PIN_STATE_QUERY 0x6D
#define PIN_STATE_RESPONSE 0x6E
#define EXTENDED_ANALOG 0x6F
#define STRING_DATA 0x71
#define REPORT_FIRMWARE 0x79
#define SAMPLING_INTERVAL 0x7A

#define MODE_INPUT 0x00
#define MODE_OUTPUT 0x01
#define MODE_ANALOG 0x02
#define MODE_PWM 0x03
#define MODE_PULLUP 0x0B
#define MODE_IGNORE 0x7F

#define MOTOR_PINS_MASK 0x3C   /* PD2..PD5: D0..D3 */
#define BOARD_INPUTS_MASK 0x0F /* PB0..PB3: pins 8..11 */

#define MIN_SAMPLING_INTERVAL 1
#define DEFAULT_SAMPLING_INTERVAL 19
#define MAX_SYSEX 64

/* The motor's stop command on the pins before anything else runs, as the
 * first code after the reset vector: the board's driver inputs never float
 * longer than the chip's own reset. Then the watchdog off: a boot loader that
 * left through a watchdog reset leaves it running, and it would restart the
 * board every 16 ms. */
void early_start(void) __attribute__((naked, used, section(".init3")));
void early_start(void)
{
    PORTD |= MOTOR_PINS_MASK;
    DDRD |= MOTOR_PINS_MASK;
    MCUSR = 0;
    wdt_disable();
}

/* ---- Time: timer 0 overflows every 1.024 ms (prescaler 64), as Arduino's
 * core runs it, which also gives pins 5 and 6 their PWM. */
static volatile uint32_t overflows;
ISR(TIMER0_OVF_vect) { ++overflows; }

static uint32_t micros_now(void)
{
    uint8_t s = SREG;
    cli();
    uint32_t o = overflows;
    uint8_t t = TCNT0;
    if ((TIFR0 & _BV(TOV0)) && t < 255) ++o;
    SREG = s;
    return ((o << 8) + t) * 4;
}

/* ---- The serial line: 57600 baud, buffered both ways. */
#define RX_SIZE 128
#define TX_SIZE 128
static volatile uint8_t rx_buf[RX_SIZE];
static volatile uint8_t rx_head, rx_tail;
static volatile uint8_t tx_buf[TX_SIZE];
static volatile uint8_t tx_head, tx_tail;

ISR(USART_RX_vect)
{
    uint8_t c = UDR0;
    uint8_t next = (uint8_t)((rx_head + 1) % RX_SIZE);
    if (next != rx_tail) {
        rx_buf[rx_head] = c;
        rx_head = next;
    }
}

ISR(USART_UDRE_vect)
{
    if (tx_head == tx_tail) {
        UCSR0B &= (uint8_t)~_BV(UDRIE0);
        return;
    }
    UDR0 = tx_buf[tx_tail];
    tx_tail = (uint8_t)((tx_tail + 1) % TX_SIZE);
}

static void serial_begin(void)
{
    UCSR0A = _BV(U2X0);
    UBRR0 = 34; /* 16 MHz / 8 / 57600 - 1, as Arduino's core sets it */
    UCSR0C = _BV(UCSZ01) | _BV(UCSZ00);
    UCSR0B = _BV(RXEN0) | _BV(TXEN0) | _BV(RXCIE0);
}

static int serial_read(void)
{
    if (rx_head == rx_tail) return -1;
    uint8_t c = rx_buf[rx_tail];
    rx_tail = (uint8_t)((rx_tail + 1) % RX_SIZE);
    return c;
}

static void write_byte(uint8_t c)
{
    uint8_t next = (uint8_t)((tx_head + 1) % TX_SIZE);
    while (next == tx_tail) {} /* the interrupt frees room */
    tx_buf[tx_head] = c;
    tx_head = next;
    UCSR0B |= _BV(UDRIE0);
}

/* ---- Pins: Arduino's numbering onto the ports. */
static volatile uint8_t* port_reg(uint8_t pin)
{
    return pin < 8 ? &PORTD : pin < 14 ? &PORTB : &PORTC;
}
static volatile uint8_t* ddr_reg(uint8_t pin) { return pin < 8 ? &DDRD : pin < 14 ? &DDRB : &DDRC; }
static volatile uint8_t* pin_reg(uint8_t pin) { return pin < 8 ? &PIND : pin < 14 ? &PINB : &PINC; }
static uint8_t bit_of(uint8_t pin)
{
    return (uint8_t)_BV(pin < 8 ? pin : pin < 14 ? pin - 8 : pin - 14);
}

static void set_level(uint8_t pin, uint8_t high)
{
    uint8_t s = SREG;
    cli();
    if (high)
        *port_reg(pin) |= bit_of(pin);
    else
        *port_reg(pin) &= (uint8_t)~bit_of(pin);
    SREG = s;
}
static void set_direction(uint8_t pin, uint8_t output)
{
    uint8_t s = SREG;
    cli();
    if (output)
        *ddr_reg(pin) |= bit_of(pin);
    else
        *ddr_reg(pin) &= (uint8_t)~bit_of(pin);
    SREG = s;
}

static uint8_t is_digital(uint8_t pin) { return pin >= 2 && pin < TOTAL_PINS; }
static uint8_t is_analog(uint8_t pin) { return pin >= FIRST_ANALOG && pin < TOTAL_PINS; }
static uint8_t is_pwm(uint8_t pin)
{
    return pin == 3 || pin == 5 || pin == 6 || pin == 9 || pin == 10 || pin == 11;
}

/* ---- PWM: Arduino's timers and channels, so an analog write gives the
 * same level on the same pin as on StandardFirmata. */
static void pwm_off(uint8_t pin)
{
    switch (pin) {
    case 6: TCCR0A &= (uint8_t)~_BV(COM0A1); break;
    case 5: TCCR0A &= (uint8_t)~_BV(COM0B1); break;
    case 9: TCCR1A &= (uint8_t)~_BV(COM1A1); break;
    case 10: TCCR1A &= (uint8_t)~_BV(COM1B1); break;
    case 11: TCCR2A &= (uint8_t)~_BV(COM2A1); break;
    case 3: TCCR2A &= (uint8_t)~_BV(COM2B1); break;
    default: break;
    }
}

static void analog_write(uint8_t pin, uint16_t value)
{
    if (value == 0 || value >= 255) {
        pwm_off(pin);
        set_level(pin, value != 0);
        return;
    }
    uint8_t v = (uint8_t)value;
    switch (pin) {
    case 6:
        TCCR0A |= _BV(COM0A1);
        OCR0A = v;
        break;
    case 5:
        TCCR0A |= _BV(COM0B1);
        OCR0B = v;
        break;
    case 9:
        TCCR1A |= _BV(COM1A1);
        OCR1A = v;
        break;
    case 10:
        TCCR1A |= _BV(COM1B1);
        OCR1B = v;
        break;
    case 11:
        TCCR2A |= _BV(COM2A1);
        OCR2A = v;
        break;
    case 3:
        TCCR2A |= _BV(COM2B1);
        OCR2B = v;
        break;
    default: break;
    }
}

static uint16_t analog_read(uint8_t channel)
{
    ADMUX = (uint8_t)(_BV(REFS0) | (channel & 0x07));
    ADCSRA |= _BV(ADSC);
    while (ADCSRA & _BV(ADSC)) {}
    return ADC;
}

static void timers_begin(void)
{
    TCCR0A = _BV(WGM01) | _BV(WGM00); /* fast PWM */
    TCCR0B = _BV(CS01) | _BV(CS00);   /* clk / 64 */
    TIMSK0 = _BV(TOIE0);
    TCCR1A = _BV(WGM10); /* 8-bit phase-correct PWM */
    TCCR1B = _BV(CS11) | _BV(CS10);
    TCCR2A = _BV(WGM20);
    TCCR2B = _BV(CS22);
    ADCSRA = _BV(ADEN) | _BV(ADPS2) | _BV(ADPS1) | _BV(ADPS0);
}

/* ---- Firmata's state of the pins. */
static uint8_t pin_mode[TOTAL_PINS];
static uint16_t pin_state[TOTAL_PINS];
static uint8_t report_pins[TOTAL_PORTS];
static uint8_t previous_pins[TOTAL_PORTS];
static uint8_t port_inputs[TOTAL_PORTS];
static uint8_t analog_reports;
static uint16_t sampling_interval = DEFAULT_SAMPLING_INTERVAL;
/* A pull-up switched on or off takes a moment to charge the line: inputs
 * are not read for a millisecond after, so no false change is reported. */
static uint32_t settle_since;
static uint8_t settling;

static void settle_inputs(void)
{
    settle_since = micros_now();
    settling = 1;
}

static void send_string(const char* text);

static void send_port(uint8_t port, uint8_t levels)
{
    write_byte((uint8_t)(DIGITAL_MESSAGE | port));
    write_byte(levels & 0x7F);
    write_byte((uint8_t)(levels >> 7));
}

static void send_analog(uint8_t channel, uint16_t value)
{
    write_byte((uint8_t)(ANALOG_MESSAGE | (channel & 0x0F)));
    write_byte(value & 0x7F);
    write_byte((uint8_t)((value >> 7) & 0x7F));
}

static uint8_t read_port(uint8_t port)
{
    uint8_t levels = 0;
    for (uint8_t bit = 0; bit < 8; ++bit) {
        uint8_t pin = (uint8_t)(port * 8 + bit);
        if (pin < TOTAL_PINS && (port_inputs[port] & _BV(bit)) && (*pin_reg(pin) & bit_of(pin)))
            levels |= (uint8_t)_BV(bit);
    }
    return levels;
}

static void report_port(uint8_t port, uint8_t force)
{
    uint8_t levels = read_port(port);
    if (force || levels != previous_pins[port]) {
        previous_pins[port] = levels;
        send_port(port, levels);
    }
}

static void set_pin_mode(uint8_t pin, uint8_t mode)
{
    if (pin >= TOTAL_PINS || pin_mode[pin] == MODE_IGNORE) return;
    if (is_analog(pin) && mode != MODE_ANALOG) analog_reports &= (uint8_t)~_BV(pin - FIRST_ANALOG);
    if (is_digital(pin)) {
        uint8_t port = pin / 8, bit = (uint8_t)_BV(pin % 8);
        if (mode == MODE_INPUT || mode == MODE_PULLUP)
            port_inputs[port] |= bit;
        else
            port_inputs[port] &= (uint8_t)~bit;
    }
    pin_state[pin] = 0;
    switch (mode) {
    case MODE_ANALOG:
        if (!is_analog(pin)) return;
        set_direction(pin, 0);
        set_level(pin, 0);
        break;
    case MODE_INPUT:
    case MODE_PULLUP:
        if (!is_digital(pin)) return;
        if (is_pwm(pin)) pwm_off(pin);
        set_direction(pin, 0);
        set_level(pin, mode == MODE_PULLUP);
        settle_inputs();
        if (mode == MODE_PULLUP) pin_state[pin] = 1;
        break;
    case MODE_OUTPUT:
        if (!is_digital(pin)) return;
        /* The level the pin has stays (as Arduino's pinMode leaves it): a
         * motor pin made an output again keeps the stop, and the motor's
         * pins never pass through a run command while a host sets them up
         * one by one. A pin leaving PWM starts low. */
        if (pin_mode[pin] == MODE_PWM) {
            pwm_off(pin);
            set_level(pin, 0);
        }
        set_direction(pin, 1);
        pin_state[pin] = (*port_reg(pin) & bit_of(pin)) ? 1 : 0;
        break;
    case MODE_PWM:
        if (!is_pwm(pin)) return;
        set_direction(pin, 1);
        analog_write(pin, 0);
        break;
    default:
        /* Servo and I2C need StandardFirmata's libraries, not this board. */
        send_string("Unknown pin mode");
        return;
    }
    pin_mode[pin] = mode;
}

/* The start state, at power-on and on a system reset: the motor stopped on
 * pins 2..5, the board's inputs with their pull-ups and reported, the other
 * pins as StandardFirmata leaves them (digital pins outputs at low, A0..A5
 * analog inputs, nothing else reported). */
static void reset_pins(void)
{
    for (uint8_t port = 0; port < TOTAL_PORTS; ++port) {
        report_pins[port] = 0;
        previous_pins[port] = 0;
        port_inputs[port] = 0;
    }
    analog_reports = 0;
    sampling_interval = DEFAULT_SAMPLING_INTERVAL;
    for (uint8_t pin = 0; pin < TOTAL_PINS; ++pin) {
        if (pin >= 2 && pin <= 5) {
            pin_mode[pin] = MODE_OUTPUT;
            pin_state[pin] = 1;
            set_level(pin, 1);
            set_direction(pin, 1);
        } else if (pin >= 8 && pin <= 11) {
            set_pin_mode(pin, MODE_PULLUP);
        } else if (is_analog(pin)) {
            set_pin_mode(pin, MODE_ANALOG);
        } else if (is_digital(pin)) {
            set_pin_mode(pin, MODE_OUTPUT);
        }
    }
    report_pins[1] = 1;
}

/* A port's levels in one write of each register it spans, so the motor's
 * lines change together, never through another command on the way. */
static void write_port(uint8_t port, uint16_t value)
{
    uint8_t set_d = 0, clear_d = 0, set_b = 0, clear_b = 0, set_c = 0, clear_c = 0;
    for (uint8_t bit = 0; bit < 8; ++bit) {
        uint8_t pin = (uint8_t)(port * 8 + bit);
        if (pin >= TOTAL_PINS) break;
        /* Outputs take the level; an input takes its pull-up, as on
         * StandardFirmata (and Arduino's digitalWrite). */
        if (pin_mode[pin] != MODE_OUTPUT && pin_mode[pin] != MODE_INPUT) continue;
        uint8_t high = (value >> bit) & 1;
        if (pin_mode[pin] == MODE_INPUT && high != pin_state[pin]) settle_inputs();
        pin_state[pin] = high;
        uint8_t mask = bit_of(pin);
        if (pin < 8) {
            if (high)
                set_d |= mask;
            else
                clear_d |= mask;
        } else if (pin < 14) {
            if (high)
                set_b |= mask;
            else
                clear_b |= mask;
        } else {
            if (high)
                set_c |= mask;
            else
                clear_c |= mask;
        }
    }
    uint8_t s = SREG;
    cli();
    if (set_d | clear_d) PORTD = (uint8_t)((PORTD & ~clear_d) | set_d);
    if (set_b | clear_b) PORTB = (uint8_t)((PORTB & ~clear_b) | set_b);
    if (set_c | clear_c) PORTC = (uint8_t)((PORTC & ~clear_c) | set_c);
    SREG = s;
}

static void write_sysex_7bit_string(const char* text)
{
    for (; *text; ++text) {
        write_byte((uint8_t)(*text & 0x7F));
        write_byte((uint8_t)((uint8_t)*text >> 7));
    }
}

static void send_version(void)
{
    write_byte(REPORT_VERSION);
    write_byte(PROTOCOL_MAJOR);
    write_byte(PROTOCOL_MINOR);
}

static void send_firmware(void)
{
    write_byte(START_SYSEX);
    write_byte(REPORT_FIRMWARE);
    write_byte(FIRMWARE_MAJOR);
    write_byte(FIRMWARE_MINOR);
    write_sysex_7bit_string(FIRMWARE_NAME);
    write_byte(END_SYSEX);
}

static void send_string(const char* text)
{
    write_byte(START_SYSEX);
    write_byte(STRING_DATA);
    write_sysex_7bit_string(text);
    write_byte(END_SYSEX);
}

static void handle_sysex(uint8_t command, const uint8_t* argv, uint8_t argc)
{
    switch (command) {
    case REPORT_FIRMWARE: send_firmware(); break;
    case CAPABILITY_QUERY:
        write_byte(START_SYSEX);
        write_byte(CAPABILITY_RESPONSE);
        for (uint8_t pin = 0; pin < TOTAL_PINS; ++pin) {
            if (is_digital(pin)) {
                write_byte(MODE_INPUT);
                write_byte(1);
                write_byte(MODE_PULLUP);
                write_byte(1);
                write_byte(MODE_OUTPUT);
                write_byte(1);
            }
            if (is_analog(pin)) {
                write_byte(MODE_ANALOG);
                write_byte(10);
            }
            if (is_pwm(pin)) {
                write_byte(MODE_PWM);
                write_byte(8);
            }
            write_byte(MODE_IGNORE);
        }
        write_byte(END_SYSEX);
        break;
    case ANALOG_MAPPING_QUERY:
        write_byte(START_SYSEX);
        write_byte(ANALOG_MAPPING_RESPONSE);
        for (uint8_t pin = 0; pin < TOTAL_PINS; ++pin)
            write_byte(is_analog(pin) ? (uint8_t)(pin - FIRST_ANALOG) : 127);
        write_byte(END_SYSEX);
        break;
    case PIN_STATE_QUERY:
        if (argc > 0) {
            uint8_t pin = argv[0];
            write_byte(START_SYSEX);
            write_byte(PIN_STATE_RESPONSE);
            write_byte(pin);
            if (pin < TOTAL_PINS) {
                uint16_t state = pin_state[pin];
                write_byte(pin_mode[pin]);
                write_byte(state & 0x7F);
                if (state & 0xFF80) write_byte((state >> 7) & 0x7F);
                if (state & 0xC000) write_byte((uint8_t)(state >> 14) & 0x7F);
            }
            write_byte(END_SYSEX);
        }
        break;
    case SAMPLING_INTERVAL:
        if (argc > 1) {
            sampling_interval = (uint16_t)(argv[0] | (argv[1] << 7));
            if (sampling_interval < MIN_SAMPLING_INTERVAL)
                sampling_interval = MIN_SAMPLING_INTERVAL;
        } else {
            send_string("Not enough data");
        }
        break;
    case EXTENDED_ANALOG:
        if (argc > 1) {
            uint16_t value = (uint16_t)(argv[1] | (argc > 2 ? argv[2] << 7 : 0));
            uint8_t pin = argv[0];
            if (pin < TOTAL_PINS && pin_mode[pin] == MODE_PWM) {
                pin_state[pin] = value;
                analog_write(pin, value);
            }
        }
        break;
    default: break;
    }
}

/* ---- The parser of a host's messages. */
static uint8_t command;    /* the status byte being read, 0 for none */
static uint8_t wait_bytes; /* data bytes still to come */
static uint8_t data[2];    /* in the order they came */
static uint8_t data_len;
static uint8_t in_sysex;
static uint8_t sysex[MAX_SYSEX];
static uint8_t sysex_len;

static void handle_message(void)
{
    uint8_t kind = command < 0xF0 ? (command & 0xF0) : command;
    uint8_t channel = command & 0x0F;
    uint16_t value = (uint16_t)(data[0] | (data[1] << 7));
    switch (kind) {
    case DIGITAL_MESSAGE:
        if (channel < TOTAL_PORTS) write_port(channel, value);
        break;
    case ANALOG_MESSAGE:
        if (channel < TOTAL_PINS && pin_mode[channel] == MODE_PWM) {
            pin_state[channel] = value;
            analog_write(channel, value);
        }
        break;
    case REPORT_ANALOG:
        if (channel < ANALOG_PINS) {
            if (data[0] == 0) {
                analog_reports &= (uint8_t)~_BV(channel);
            } else {
                analog_reports |= (uint8_t)_BV(channel);
                send_analog(channel, analog_read(channel));
            }
        }
        break;
    case REPORT_DIGITAL:
        if (channel < TOTAL_PORTS) {
            report_pins[channel] = data[0];
            if (data[0]) {
                while (settling && micros_now() - settle_since < 1000u) {}
                settling = 0;
                report_port(channel, 1);
            }
        }
        break;
    case SET_PIN_MODE: set_pin_mode(data[0], data[1]); break;
    case SET_DIGITAL_PIN_VALUE:
        if (data[0] < TOTAL_PINS && pin_mode[data[0]] == MODE_OUTPUT) {
            pin_state[data[0]] = data[1] ? 1 : 0;
            set_level(data[0], data[1] != 0);
        }
        break;
    default: break;
    }
}

static void parse(uint8_t c)
{
    if (in_sysex) {
        if (c == END_SYSEX) {
            in_sysex = 0;
            if (sysex_len > 0) handle_sysex(sysex[0], sysex + 1, (uint8_t)(sysex_len - 1));
        } else if (sysex_len < MAX_SYSEX) {
            sysex[sysex_len++] = c;
        }
        return;
    }
    if (c & 0x80) {
        command = 0;
        wait_bytes = 0;
        data_len = 0;
        data[1] = 0;
        uint8_t kind = c < 0xF0 ? (c & 0xF0) : c;
        switch (kind) {
        case DIGITAL_MESSAGE:
        case ANALOG_MESSAGE:
        case SET_PIN_MODE:
        case SET_DIGITAL_PIN_VALUE:
            command = c;
            wait_bytes = 2;
            break;
        case REPORT_ANALOG:
        case REPORT_DIGITAL:
            command = c;
            wait_bytes = 1;
            break;
        case START_SYSEX:
            in_sysex = 1;
            sysex_len = 0;
            break;
        case REPORT_VERSION: send_version(); break;
        case SYSTEM_RESET: reset_pins(); break;
        default: break;
        }
        return;
    }
    if (!wait_bytes) return; /* a data byte with no command: noise */
    data[data_len++] = c;
    if (--wait_bytes == 0) {
        handle_message();
        command = 0;
    }
}

int main(void)
{
    timers_begin();
    serial_begin();
    reset_pins();
    sei();
    send_version();
    send_firmware();
    /* The inputs as they are now, unasked, once settled. */
    while (micros_now() - settle_since < 1000u) {}
    settling = 0;
    report_port(1, 1);

    uint32_t last_sample = micros_now();
    for (;;) {
        if (settling && micros_now() - settle_since >= 1000u) settling = 0;
        for (uint8_t port = 0; port < TOTAL_PORTS && !settling; ++port)
            if (report_pins[port]) report_port(port, 0);
        int c;
        while ((c = serial_read()) >= 0) parse((uint8_t)c);
        uint32_t now = micros_now();
        if (now - last_sample >= (uint32_t)sampling_interval * 1000u) {
            last_sample += (uint32_t)sampling_interval * 1000u;
            if (now - last_sample > 1000000u) last_sample = now;
            for (uint8_t ch = 0; ch < ANALOG_PINS; ++ch)
                if ((analog_reports & _BV(ch)) && pin_mode[FIRST_ANALOG + ch] == MODE_ANALOG)
                    send_analog(ch, analog_read(ch));
        }
    }
}
