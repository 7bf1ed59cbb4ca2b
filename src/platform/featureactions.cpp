// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/featureactions.h"

// The object is a child of windowParent, so it is destroyed together with that window.
FeatureActions::FeatureActions(Prompts &prompts, QWidget *windowParent)
    : QObject(windowParent), m_prompts(prompts), m_windowParent(windowParent)
{
}
