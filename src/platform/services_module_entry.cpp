// The services module's one exported symbol; everything else in it stays hidden.
#include "platform/services_module_parts.h"

extern "C" __attribute__((visibility("default"))) const TServicesModule* TickwellServicesModule()
{
    static const TServicesModule module{ServicesModuleInterface, TICKWELL_VERSION, &CreateQtSound,
                                        &CreateQtWebGetter};
    return &module;
}
