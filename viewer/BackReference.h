// How a sheet's controls lead to their TrackingRec: a property on the control.
#pragma once

#include <QObject>
#include <QVariant>

struct TrackingRec;

namespace sheet {

inline constexpr const char* RecordProperty = "plugdexTrackingRec";

inline void SetBackReference(QObject* control, TrackingRec* record)
{
    control->setProperty(RecordProperty, QVariant::fromValue(static_cast<void*>(record)));
}

inline TrackingRec* BackReference(const QObject* control)
{
    if (control == nullptr)
        return nullptr;
    return static_cast<TrackingRec*>(control->property(RecordProperty).value<void*>());
}

} // namespace sheet
