import QtQuick
import QtQuick.Controls
import QtQuick.Dialogs
import QtQuick.Layouts
import Swivex
import SwivexViewer

ApplicationWindow {
    id: window
    width: 760
    height: 600
    visible: true
    title: "Swivex QML Viewer"

    property alias source: picture.source

    FileDialog {
        id: openDialog
        title: "Open a picture"
        nameFilters: ["Pictures (" + picture.pictureFileSuffixes().map(s => "*." + s).join(" ") + ")",
                      "All files (*)"]
        onAccepted: picture.source = selectedFile
    }

    FileDialog {
        id: saveDialog
        title: "Save the turned picture"
        fileMode: FileDialog.SaveFile
        nameFilters: ["PNG picture (*.png)", "JPEG picture (*.jpg *.jpeg)"]
        defaultSuffix: "png"
        // What the item shows, at full size: smooth or not, cropped or not, as switched.
        onAccepted: Saver.save(picture.turnedPicture(), selectedFile)
    }

    Connections {
        target: Saver
        function onFinished(saved, message) { saveMessage.text = message }
    }

    header: ToolBar {
        RowLayout {
            anchors.fill: parent
            Button { text: "Open…"; onClicked: openDialog.open() }
            Button {
                text: "Save…"
                enabled: picture.status === SwivexItem.Ready && !Saver.busy
                onClicked: saveDialog.open()
                ToolTip.text: "Save the turned picture at full size as PNG or JPEG"
                ToolTip.visible: hovered
            }
            BusyIndicator { running: Saver.busy; visible: running; Layout.preferredHeight: 24 }
            Label { text: "Angle" }
            Slider {
                id: angleSlider
                from: -180; to: 180; stepSize: 0.25
                value: picture.angle
                onMoved: picture.angle = value
                Layout.fillWidth: true
            }
            Label { text: picture.angle.toFixed(2) + "°"; Layout.minimumWidth: 60 }
        }
    }

    RowLayout {
        anchors.fill: parent
        anchors.margins: 8
        spacing: 8

        ColumnLayout {
            Layout.alignment: Qt.AlignTop
            Switch { text: "Stretch"; checked: picture.stretch; onToggled: picture.stretch = checked }
            Switch { text: "Proportional"; checked: picture.proportional; onToggled: picture.proportional = checked }
            Switch { text: "Center"; checked: picture.center; onToggled: picture.center = checked }
            Switch { text: "Unique size"; checked: picture.uniqueSize; onToggled: picture.uniqueSize = checked }
            Switch { text: "Transparent"; checked: picture.transparent; onToggled: picture.transparent = checked }
            Switch { text: "Smooth"; checked: picture.smooth; onToggled: picture.smooth = checked }
            Switch { text: "Crop corners"; checked: picture.cropCorners; onToggled: picture.cropCorners = checked }
            Switch { text: "Drag and keys"; checked: picture.interactive; onToggled: picture.interactive = checked }
            // An animated picture plays by itself; these pause it and step through its frames.
            RowLayout {
                visible: picture.frameCount > 1
                Button {
                    text: "◀"
                    Accessible.name: "Previous frame"
                    onClicked: { picture.animated = false; picture.currentFrame = (picture.currentFrame + picture.frameCount - 1) % picture.frameCount }
                }
                Button {
                    text: picture.animated ? "Pause" : "Play"
                    onClicked: picture.animated = !picture.animated
                }
                Button {
                    text: "▶"
                    Accessible.name: "Next frame"
                    onClicked: { picture.animated = false; picture.currentFrame = (picture.currentFrame + 1) % picture.frameCount }
                }
                Label { text: "Frame " + (picture.currentFrame + 1) + " of " + picture.frameCount }
            }
            Label {
                text: ["No picture", "Ready", "Loading…", "Error"][picture.status]
                      + (picture.status === SwivexItem.Ready ? " (diagonal " + picture.diagonalSize + " px)" : "")
            }
            Label { id: saveMessage; Layout.maximumWidth: 180; wrapMode: Text.Wrap }
        }

        Rectangle {
            Layout.fillWidth: true
            Layout.fillHeight: true
            color: "#d8dde3"
            SwivexItem {
                id: picture
                anchors.fill: parent
                interactive: true
                stretch: true
                proportional: true
                center: true
                transparent: true
            }
            Label {
                anchors.bottom: parent.bottom
                anchors.horizontalCenter: parent.horizontalCenter
                anchors.margins: 8
                visible: picture.status === SwivexItem.Error
                text: picture.errorString
                color: "white"
                background: Rectangle { color: "#b03030"; radius: 4 }
                padding: 6
                wrapMode: Text.Wrap
                width: Math.min(implicitWidth, parent.width - 16)
            }
        }
    }
}
