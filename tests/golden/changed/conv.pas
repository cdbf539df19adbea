program conv;
Uses
   Crt;
   { Convert Data Base }
   {$I TYPES.INC}

recs = record
   item : String30;
   price : real;
   qty : Integer;
   supplier : String20;
   notes : String40;
End;
recout = record
   item : String30;
   code : String10;
   price : real;
   qty : Integer;
   vendor : String25;
   rating : real;
End;

var
   i : Integer;
   filein : file of recs;
   fileout : file of recout;
   inrec : recs;
   outrec : recout;

begin { Convert }
   ClrScr;
   GoToXY(20,12);
   Write('Converting STOCK.DAT');
   assign(filein,'STOCK.DAT');
   reset(filein);
   assign(fileout,'STOCK.TMP');
   rewrite(fileout);
   while not eof(filein) do
   begin
      read(filein,inrec);
      outrec.item  := inrec.item ;
      outrec.code  := '';
      outrec.price  := inrec.price ;
      outrec.qty  := inrec.qty ;
      outrec.vendor  := '';
      outrec.rating  := 0;
      write(fileout,outrec);
   end;
   close(filein);
   close(fileout); 
   assign(fileout,'STOCK.TMP');
   rename(fileout,'STOCK.DAT');
   Writeln(' Done.');
end.
