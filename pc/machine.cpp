// The COM ports of the machine: one UART per installed port, on the bus and served as a
// device. Ports that share an address (COM3/COM5/COM7, COM4/COM6/COM8) replace each
// other, as two cards jumpered alike could not both answer.
#include "pc/backend/machine.h"

#include <memory>

#include "pc/backend/device.h"
#include "pc/backend/io.h"
#include "pc/backend/uart16550.h"

namespace pc {
namespace {

std::unique_ptr<Uart16550> g_ports[8];
Line* g_lines[8];
uint16_t g_addresses[8] = {kComAddresses[0], kComAddresses[1], kComAddresses[2], kComAddresses[3],
                           kComAddresses[4], kComAddresses[5], kComAddresses[6], kComAddresses[7]};
int g_irqs[8] = {kComIrqs[0], kComIrqs[1], kComIrqs[2], kComIrqs[3],
                 kComIrqs[4], kComIrqs[5], kComIrqs[6], kComIrqs[7]};

void removeComPort(int index) {
  g_ports[index].reset();  // the UART leaves the bus and the device list itself
}

bool cardAddress(uint16_t address) { return address >= 0x100 && address <= 0x3F8; }

// The UART for index at its place, when it has a line and its place can hold a card.
void buildComPort(int index) {
  removeComPort(index);
  if (!g_lines[index] || !cardAddress(g_addresses[index])) return;
  for (int i = 0; i < 8; ++i)
    if (g_ports[i] && g_ports[i]->base() == g_addresses[index]) removeComPort(i);
  g_ports[index] = std::make_unique<Uart16550>(g_addresses[index], g_irqs[index]);
  Uart16550* uart = g_ports[index].get();
  uart->connect(g_lines[index]);
  attachPorts(uart->base(), 8, uart);
  addDevice(uart);
}

}  // namespace

void installComPort(int index, Line* line) {
  if (index < 0 || index > 7) return;
  g_lines[index] = line;
  buildComPort(index);
}

void removeAllComPorts() {
  for (int i = 0; i < 8; ++i) {
    removeComPort(i);
    g_lines[i] = nullptr;
  }
}

void placeComPort(int index, uint16_t address, int irq) {
  if (index < 0 || index > 7) return;
  if (g_addresses[index] == address && g_irqs[index] == irq) return;
  g_addresses[index] = address;
  g_irqs[index] = irq;
  buildComPort(index);
}

void resetComPortPlaces() {
  for (int i = 0; i < 8; ++i) placeComPort(i, kComAddresses[i], kComIrqs[i]);
}

Uart16550* comPort(int index) { return index >= 0 && index < 8 ? g_ports[index].get() : nullptr; }

}  // namespace pc
