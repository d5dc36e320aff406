#pragma once
// Inside the services module only: what its entry hands out.
#include "platform/services_module.h"

std::unique_ptr<ISoundService> CreateQtSound(const QUrl& tick, const QUrl& silence, QString& details);
std::unique_ptr<IWebGetter> CreateQtWebGetter();
