// Installs the host's DOS services into the PC model.
#include "host/backends.h"
#include "host/dos/dos_internal.h"
#include "host/dos/external_program.h"
#include "pc/backend/dos.h"

namespace host {

// Fills one table with the host's implementations of the DOS services and passes it to the PC
// model, so that the model reaches files, drives, commands and external programs through function
// pointers.
void installDosServices() {
  // The braces give a member with no assignment below its default or null value instead of an
  // indeterminate one.
  pc::dos::Services s{};
  s.mapDrive = host::dos::mapDrive;
  s.driveMapped = host::dos::driveMapped;
  s.driveRoot = host::dos::driveRoot;
  s.hostCurrentDirectory = host::dos::hostCurrentDirectory;
  // Gives /dev/null for NUL and an empty string for other device names.
  s.hostPath = host::dos::hostPath;
  s.setCommandHooks = host::dos::setCommandHooks;
  s.open = host::dos::open;
  s.close = host::dos::close;
  s.read = host::dos::read;
  s.write = host::dos::write;
  s.getChar = host::dos::getChar;
  s.putChar = host::dos::putChar;
  s.putString = host::dos::putString;
  s.getLine = host::dos::getLine;
  s.atEnd = host::dos::atEnd;
  s.hasError = host::dos::hasError;
  s.flush = host::dos::flush;
  s.tell = host::dos::tell;
  s.seek = host::dos::seek;
  s.length = host::dos::length;
  s.setLength = host::dos::setLength;
  s.getFileTime = host::dos::getFileTime;
  s.setFileTime = host::dos::setFileTime;
  s.remove = host::dos::remove;
  s.rename = host::dos::rename;
  s.makeDirectory = host::dos::makeDirectory;
  s.removeDirectory = host::dos::removeDirectory;
  s.fileModified = host::dos::fileModified;
  s.setFileModified = host::dos::setFileModified;
  s.fileModifiedLocal = host::dos::fileModifiedLocal;
  s.setFileModifiedLocal = host::dos::setFileModifiedLocal;
  // These three share the handle in the caller's FindData: findFirst sets it, and findNext clears
  // it at the end of the list, as findClose does earlier.
  s.findFirst = host::dos::findFirst;
  s.findNext = host::dos::findNext;
  s.findClose = host::dos::findClose;
  s.packDosTime = host::dos::packDosTime;
  s.unpackDosTime = host::dos::unpackDosTime;
  s.freeSpace = host::dos::freeSpace;
  s.currentDrive = host::dos::currentDrive;
  s.setCurrentDrive = host::dos::setCurrentDrive;
  s.currentDirectory = host::dos::currentDirectory;
  s.changeDirectory = host::dos::changeDirectory;
  s.commitFile = host::dos::commitFile;
  s.replaceFile = host::dos::replaceFile;
  s.saveFileSafely = host::dos::saveFileSafely;
  s.runCommand = host::dos::runCommand;
  s.quoteArgument = host::dos::quoteArgument;
  s.beforeCommand = host::dos::beforeCommand;
  s.afterCommand = host::dos::afterCommand;
  // From here on the functions come from host, not host::dos. They serve a single running program:
  // find it, start it, then keep servicing it while bytes are relayed, until it has finished or is
  // stopped.
  s.findExternalProgram = host::findExternalProgram;
  s.startExternalProgram = host::startExternalProgram;
  s.externalProgramRead = host::externalProgramRead;
  s.externalProgramRoom = host::externalProgramRoom;
  s.externalProgramWrite = host::externalProgramWrite;
  s.serviceExternalProgram = host::serviceExternalProgram;
  s.externalProgramFinished = host::externalProgramFinished;
  s.stopExternalProgram = host::stopExternalProgram;
  pc::dos::installServices(s);
}

}  // namespace host
