/*
 * Checks how a port's name is taken from its device path, and what ReadPortKernelView finds in a
 * built kernel file tree: nothing for a port that is not registered, and for a registered port the
 * names of its devices, in name order, and none of its plain files.
 */
#include "port/port_diagnosis.h"

#include "support/kernel_files.h"

#include <gtest/gtest.h>

namespace {

TEST(PortDiagnosis, PortNameIsTheDeviceFileName)
{
    EXPECT_EQ(PortName("/dev/parport0"), "parport0");
    EXPECT_EQ(PortName("/dev/parport1"), "parport1");
}

TEST(PortDiagnosis, NothingPublishedMeansNoPort)
{
    KernelFiles kernel;
    const PortKernelView view = ReadPortKernelView(kernel.Root(), "parport0");
    EXPECT_FALSE(view.registered);
    EXPECT_TRUE(view.devices.empty());
}

TEST(PortDiagnosis, ARegisteredPortListsItsDevicesButNotItsFiles)
{
    KernelFiles kernel;
    kernel.RegisterPort("parport0");
    kernel.RegisterDevice("parport0", "ppdev0");
    kernel.RegisterDevice("parport0", "lp0");
    kernel.RegisterPort("parport1");
    kernel.RegisterDevice("parport1", "parport_tty");

    const PortKernelView view = ReadPortKernelView(kernel.Root(), "parport0");
    EXPECT_TRUE(view.registered);
    EXPECT_EQ(view.devices, (std::vector<std::string>{"lp0", "ppdev0"}));  // not "active"

    // A port that was never registered reads as not registered, even while other ports are.
    EXPECT_FALSE(ReadPortKernelView(kernel.Root(), "parport2").registered);
}

}  // namespace
