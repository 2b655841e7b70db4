/*
 * Closes a PpdevFd's descriptor through the PpdevSystem that opened it.
 */
#include "port/ppdev_fd.h"

#include "port/ppdev_port.h"

void PpdevFd::Reset()
{
    if (fd_ >= 0 && system_) system_->Close(fd_);
    // Marks it closed, so a later Reset or the destructor closes nothing again.
    fd_ = -1;
}
