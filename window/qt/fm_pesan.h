#pragma once

#include <QImage>
#include <QPoint>
#include <QWidget>

#include <optional>

#include "core/alarm.h"
#include "core/alarm_view.h"
#include "core/time_of_day.h"
#include "window/qt/announcement_sound.h"
#include "window/qt/plasma_surface.h"

class ClickArea;
class QLineEdit;
class QScreen;
class QTimer;

// The reminder's one window: the skin picture cut to its drawing, the message and time fields,
// and two click areas (start, and the figure's face that closes the program), each reached by
// Tab.
class FmPesan : public QWidget, private pesan::AlarmView {
    Q_OBJECT

  public:
    explicit FmPesan(const pesan::Clock& clock, QWidget* parent = nullptr);

  protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    bool nativeEvent(const QByteArray& eventType, void* message, qintptr* result) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

  private slots:
    void Timer1Fired();
    void FitToNewScale();
    void FitToNewScreen(QScreen* screen);

  private:
    void Load();
    void MakeTransparent();
    void ComeBackOnAScreen();
    void FollowScreen(QScreen* screen);
    void DrawAtScale(const QPoint& place);
    void RedrawAll();
    QLineEdit* CreateField(const char* name, const QString& accessibleName,
                           const QString& accessibleDescription, const QRect& place);
    QLineEdit* FieldWidget(pesan::Field field) const;

    std::string FieldText(pesan::Field field) const override;
    void SetFieldText(pesan::Field field, std::string_view text) override;
    void SetFieldEnabled(pesan::Field field, bool enabled) override;
    void FocusField(pesan::Field field) override;
    void HideWindow() override;
    void ShowWindow() override;
    void StartTimer() override;
    void StopTimer() override;
    void ShowMessageBox(std::string_view text, pesan::BoxIcon icon,
                        std::string_view title) override;

    QImage skin_;
    PlasmaSurface plasma_surface_;
    AnnouncementSound announcement_sound_;
    pesan::Alarm alarm_;
    // Children of the window, which owns them.
    QLineEdit* TxtPesan = nullptr;
    QLineEdit* TxtWaktu = nullptr;
    ClickArea* TbStart = nullptr;
    ClickArea* Label1 = nullptr;
    QTimer* Timer1 = nullptr;

    // The window's screen's telling of a new scale.
    QMetaObject::Connection dpi_change_;
    // The device pixel ratio the window last fitted its place and shape to.
    qreal fitted_scale_ = devicePixelRatio();
    // Drawn at a new scale, the window is drawn again once the display shows it at that size.
    bool redraw_when_exposed_ = false;
    // Where the window was last shown, as the program asked for it.
    QPoint place_asked_;
    // Where in the window the press that may move it caught it, while its button is held.
    std::optional<QPoint> grab_;
    Qt::MouseButton grab_button_ = Qt::NoButton;
    // The window was closed, and the program is ending.
    bool ending_ = false;
};
