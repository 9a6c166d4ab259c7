' A point-of-sale receipt through the POSPrinter control object: open, claim, enable, one
' receipt printed synchronously and one asynchronously, then disable, release and close.
' Usage: cscript //nologo pos_receipt.vbs <device or logical name>
Option Explicit

Const PTR_S_RECEIPT = 2
Const OPOS_S_BUSY = 3
Dim ESC, printer, deviceName
ESC = Chr(27)
deviceName = WScript.Arguments(0)

Sub Check(what, result)
  WScript.Echo what & " -> " & result
  If result <> 0 Then
    WScript.Echo "ResultCodeExtended " & printer.ResultCodeExtended
    WScript.Quit 1
  End If
End Sub

Function Receipt(title)
  Receipt = ESC & "|cA" & ESC & "|bC" & ESC & "|4C" & title & vbCrLf & _
    ESC & "|N" & ESC & "|cA" & "1-2-3 Harbour Street" & vbCrLf & vbCrLf & _
    ESC & "|N" & "Coffee                      3.20" & vbCrLf & _
    "Croissant                   2.10" & vbCrLf & _
    ESC & "|uC" & "Water                       1.00" & ESC & "|N" & vbCrLf & _
    ESC & "|bC" & ESC & "|2C" & "TOTAL           6.30" & ESC & "|N" & vbCrLf & _
    ESC & "|rA" & "Thank you" & vbCrLf & _
    ESC & "|3lF" & ESC & "|75P"
End Function

Set printer = CreateObject("OPOS.POSPrinter")
Check "Open " & deviceName, printer.Open(deviceName)
Check "ClaimDevice", printer.ClaimDevice(5000)
printer.DeviceEnabled = True
Check "DeviceEnabled = True", printer.ResultCode

printer.AsyncMode = False
Check "PrintNormal (synchronous)", printer.PrintNormal(PTR_S_RECEIPT, Receipt("RZ240 DEMO"))
WScript.Echo "OutputID " & printer.OutputID

printer.AsyncMode = True
Check "PrintNormal (asynchronous)", printer.PrintNormal(PTR_S_RECEIPT, Receipt("SECOND COPY"))
WScript.Echo "OutputID " & printer.OutputID
' This script host can neither sink the control's events nor sleep: the end of the output shows
' as the State leaving busy, which the service object sets when its output queues run empty.
Dim started
started = Timer
Do While printer.State = OPOS_S_BUSY And Abs(Timer - started) < 30
Loop
WScript.Echo "State " & printer.State

printer.DeviceEnabled = False
Check "DeviceEnabled = False", printer.ResultCode
Check "ReleaseDevice", printer.ReleaseDevice()
Check "Close", printer.Close()
