[playlist]
NumberOfEntries=2
File1=C:\a.mp3
Title1=A
file2= b.ogg
Version=2
