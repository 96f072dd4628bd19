/*
 * Carries the data of one selectable theme as a read-only value: everything is handed over at
 * construction and can only be read afterwards, so rows can share one instance.
 */
#pragma once

#include <QImage>
#include <QString>

// One row of the theme selector: the theme's icon, name, description, identifier and priority.
class VTThemeSelectorSection
{
public:
    VTThemeSelectorSection(QImage thumb, QString name, QString shortDescription, QString themeId, qint64 priority)
        : m_thumb(std::move(thumb)), m_name(std::move(name)), m_shortDescription(std::move(shortDescription)),
          m_themeId(std::move(themeId)), m_priority(priority)
    {
    }

    const QImage &thumb() const { return m_thumb; }
    const QString &name() const { return m_name; }
    const QString &shortDescription() const { return m_shortDescription; }
    const QString &themeId() const { return m_themeId; }
    qint64 priority() const { return m_priority; }

private:
    // Const members rule out assignment, and moving a section copies them instead; the image and
    // strings are implicitly shared, so that stays cheap.
    const QImage m_thumb;
    const QString m_name;
    const QString m_shortDescription;
    const QString m_themeId;
    const qint64 m_priority;
};
