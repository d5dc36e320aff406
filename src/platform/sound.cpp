#include "platform/sound.h"

namespace {
TNullSoundService nullService;
ISoundService* current = &nullService;
} // namespace

ISoundService& SoundService()
{
    return *current;
}

void SetSoundService(ISoundService* service)
{
    current = service ? service : &nullService;
}
