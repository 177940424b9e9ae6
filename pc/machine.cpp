// The COM ports of the machine: one UART per installed port, on the bus and served as a
// device. Ports that share an address (COM3/COM5/COM7, COM4/COM6/COM8) replace each
// other, as two cards jumpered alike could not both answer.
#include "pc/backend/machine.h"

#include <memory>

#include "pc/backend/device.h"
#include "pc/io.h"
#include "pc/backend/uart16550.h"

namespace pc {
namespace {

std::unique_ptr<Uart16550> g_ports[8];

void removeComPort(int index) {
  g_ports[index].reset();  // the UART leaves the bus and the device list itself
}

}  // namespace

void installComPort(int index, Line* line) {
  if (index < 0 || index > 7) return;
  removeComPort(index);
  if (!line) return;
  for (int i = 0; i < 8; ++i)
    if (g_ports[i] && g_ports[i]->base() == kComAddresses[index]) removeComPort(i);
  g_ports[index] = std::make_unique<Uart16550>(kComAddresses[index], kComIrqs[index]);
  Uart16550* uart = g_ports[index].get();
  uart->connect(line);
  attachPorts(uart->base(), 8, uart);
  addDevice(uart);
}

void removeAllComPorts() {
  for (int i = 0; i < 8; ++i) removeComPort(i);
}

Uart16550* comPort(int index) { return index >= 0 && index < 8 ? g_ports[index].get() : nullptr; }

}  // namespace pc
