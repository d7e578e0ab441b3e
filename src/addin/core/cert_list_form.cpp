/*
 * Lays out the certificate list window with fixed sizes. A Tahoma label sits at the top, and a
 * Calibri list box aligned to the bottom fills the 265 pixels below it, with a hint about
 * certificate encryption.
 */
#include "addin/core/cert_list_form.hpp"

namespace mkw::addin {

TfrmCertList::TfrmCertList()
    : TForm("frmCertList", "Certificate List"), Label1(addControl("Label1", "label")),
      ListBox1(addControl("ListBox1", "listbox"))
{
    ClientWidth = 497;
    ClientHeight = 297;
    Label1.Text = "Available Certificates in your Certificate Store";
    Label1.Left = 16;
    Label1.Top = 7;
    Label1.Width = 318;
    Label1.Height = 19;
    Label1.FontName = "Tahoma";
    Label1.FontHeight = 16;
    ListBox1.Align = "bottom";
    ListBox1.Left = 0;
    ListBox1.Top = 32;
    ListBox1.Width = 497;
    ListBox1.Height = 265;
    ListBox1.FontName = "Calibri";
    ListBox1.FontHeight = 15;
    ListBox1.ItemHeight = 18;
    ListBox1.Hint = "You can use Certificate Encryption to Recipients listed here";
}

} // namespace mkw::addin
